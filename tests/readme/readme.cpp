/*
 * Finds fenced blocks in the README by scanning its lines once. The only state is whether the
 * current section matches and the block currently open, if any. A heading is only looked for
 * outside a block, so a "## " line inside a fence does not end the section.
 */
#include "readme.hpp"

#include "unicode/lines.hpp"
#include "вокра_пакеты/files.hpp"

namespace vokra::readme {

std::string текст_readme() {
    return пакеты::прочитать_текст(VOKRA_README).value_or("");
}

std::optional<std::string> блок_раздела(std::string_view readme, std::string_view раздел,
                                        std::string_view язык, std::string_view с_текстом) {
    const std::string заголовок = "## " + std::string(раздел);
    const std::string начало_блока = "```" + std::string(язык);
    bool в_разделе = false;
    std::optional<std::string> блок;
    for (const std::string_view строка : unicode::строки_без_возврата_каретки(readme)) {
        // A bare fence closes the block. If the block lacks с_текстом, it is dropped and the
        // search goes on. An empty с_текстом is found at 0, so the first block matches.
        if (блок && строка == "```") {
            if (блок->find(с_текстом) != std::string::npos)
                return блок;
            блок.reset();
        } else if (блок) {
            *блок += строка;
            *блок += '\n';
        } else if (строка.starts_with("## ")) {
            в_разделе = строка == заголовок;
        } else if (в_разделе && строка == начало_блока) {
            блок.emplace();
        }
    }
    return std::nullopt;
}

}  // namespace vokra::readme
