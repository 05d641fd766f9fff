#include "вокра_lsp/uri.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace vokra::lsp {
namespace {

TEST(Uri, ПриводитсяКНормальнойФорме) {
    const std::pair<const char*, const char*> случаи[] = {
        {"file:///home/u/при вет.код",
         "file:///home/u/%D0%BF%D1%80%D0%B8%20%D0%B2%D0%B5%D1%82.%D0%BA%D0%BE%D0%B4"},
        {"file:///a/%D0%BF.код", "file:///a/%D0%BF.%D0%BA%D0%BE%D0%B4"},
        {"FILE://LocalHost/a/b", "file:///a/b"},
        {"file://localhost", "file:///"},
        {"file:/a/b", "file:///a/b"},
        {"file:a/b", "file:///a/b"},
        {"file://Server/Share/x", "file://server/Share/x"},
        {"file:///a/./b/../c", "file:///a/c"},
        {"file:///a/b/..", "file:///a/"},
        {"file:///a/%2e%2E/c", "file:///c"},
        {"file:///C:/x\\y", "file:///C:/x/y"},
        {"file:///a?b c#d e", "file:///a?b%20c#d%20e"},
        {"file:///a{b}`c^d|e[f]", "file:///a%7Bb%7D%60c^d|e[f]"},
        {"file:///ä/🙂", "file:///%C3%A4/%F0%9F%99%82"},
        {" file:///a\tb\n", "file:///ab"},
        {"HTTP://Example.COM:80/a/../b?q='1'#f", "http://example.com/b?q=%271%27#f"},
        {"https://пример.рф/путь", "https://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C"},
        {"https://user:pass@host:0443/", "https://user:pass@host/"},
        {"https://user:@host/", "https://user@host/"},
        {"http://a@b@c/", "http://a%40b@c/"},
        {"http://%41.com/", "http://a.com/"},
        {"http:example.com", "http://example.com/"},
        {"untitled:Untitled 1", "untitled:Untitled 1"},
        {"untitled:Новый", "untitled:%D0%9D%D0%BE%D0%B2%D1%8B%D0%B9"},
        {"Foo+Bar://Host/a/./b?y z'", "foo+bar://Host/a/b?y%20z'"},
        {"foo://u:p@Host:08/p", "foo://u:p@Host:8/p"},
        {"foo:/a/../b", "foo:/b"},
        {"file:///a/b/c/d/../../e/./f/..", "file:///a/b/e/"},
    };
    for (const auto& [вход, выход] : случаи)
        EXPECT_EQ(нормализовать_uri(вход), выход) << вход;
}

// A host of thousands of labels, converted piece by piece, as one name: a
// right-to-left label anywhere makes every label keep the Bidi rule, "1"
// breaks it.
TEST(Uri, ДлинноеИмяУзлаКакЦелое) {
    const auto повторить = [](std::string_view метка, std::size_t раз) {
        std::string текст;
        for (std::size_t i = 0; i < раз; ++i)
            текст += метка;
        return текст;
    };
    const std::string много = повторить("ж.", 1500);
    const std::string в_ascii = повторить("xn--f1a.", 1500);
    const std::pair<std::string, std::optional<std::string>> случаи[] = {
        {много + "рф", в_ascii + "xn--p1ai"},
        {много + "рф.", в_ascii + "xn--p1ai."},
        {"א." + много + "рф", "xn--4db." + в_ascii + "xn--p1ai"},
        {"א." + много + "1", std::nullopt},
        {"1." + много + "א", std::nullopt},
        {"1." + много + "рф", "1." + в_ascii + "xn--p1ai"},
    };
    for (const auto& [узел, ascii] : случаи) {
        const auto адрес = нормализовать_uri("http://" + узел + "/");
        EXPECT_EQ(адрес, ascii ? std::optional("http://" + *ascii + "/") : std::nullopt)
            << узел.substr(0, 20) << "…" << узел.substr(узел.size() - 10);
    }
}

TEST(Uri, НормальнаяФормаНеМеняется) {
    for (const char* uri : {
             "file:///home/u/%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D0%BA%D0%BE%D0%B4",
             "file:///c%3A/Users/x/a.%D0%BA%D0%BE%D0%B4",  // as VS Code spells it
             "file:///a%2Fb/%41/%7e",
             "file:///a%zz",
             "file:///a#b#c",
             "file://server/share/x",
             "http://[::1]:8080/x",
             "untitled:Untitled-1",
             "mailto:Someone@Example.COM",
             "vscode-notebook-cell:/home/a.%D0%BA%D0%BE%D0%B4#W0sZmlsZQ%3D%3D",
             "jar:file:///a.jar!/b",
             "git+ssh://git@github.com/a/b.git",
             "foo://Host",
             "foo:/.//p",
         })
        EXPECT_EQ(нормализовать_uri(uri), uri);
}

TEST(Uri, НеАдреса) {
    for (const char* uri :
         {"", "noscheme", "/abs/path", "1abc:x", "file://host:80/x", "file://us@host/x", "http://",
          "http://a b/", "http://[::g]/x", "http://h:65536/", "http://h:a/", "http://ex%ample.com/",
          "foo://:1", "http://[::g]/a/b/c/d"})
        EXPECT_EQ(нормализовать_uri(uri), std::nullopt) << uri;
}

}  // namespace
}  // namespace vokra::lsp
