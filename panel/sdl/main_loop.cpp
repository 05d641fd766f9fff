#include "panel/sdl/main_loop.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include "panel/core/frame.hpp"
#include "panel/core/messages.hpp"
#include "panel/core/paths.hpp"
#include "panel/core/state.hpp"
#include "panel/core/tasks.hpp"
#include "panel/sdl/events.hpp"
#include "panel/sdl/graphics.hpp"
#include "panel/sdl/screens.hpp"

namespace vokra::panel {
namespace {

constexpr int РАЗМЕР_ШРИФТА = 17;
constexpr Uint32 ЗАДЕРЖКА_КАДРА_МС = 16;

// SDL falls back to drivers that draw into memory when there is no display;
// the panel would then run unseen forever. They count only when asked for.
bool драйвер_без_экрана() {
    const char* драйвер = SDL_GetCurrentVideoDriver();
    if (драйвер == nullptr) {
        return false;
    }
    const std::string_view имя = драйвер;
    if (имя != "offscreen" && имя != "dummy") {
        return false;
    }
    const char* заказан = SDL_getenv("SDL_VIDEODRIVER");
    return заказан == nullptr || std::string_view(заказан).find(имя) == std::string_view::npos;
}

// A signal that would end the panel ends it as closing its window does, so
// that its task ends with it and its task folder goes: the task's process
// group is not the panel's, and a hang-up (the terminal the panel was
// started from closed) or Ctrl-\ (QUIT) does not reach it. INT and TERM are
// among them, as SDL leaves them alone when told to (SDL_NO_SIGNAL_HANDLERS),
// and so is every real-time signal. A signal that the panel was started
// ignoring (nohup, or INT and QUIT for a job a script starts in the
// background) stays ignored.
constexpr int сигналы_конца[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGTERM,
    SIGUSR1,   SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The signals of a fault, which it raises again as soon as the handler
// returns: their handler goes as it runs, so that a real fault still ends
// the panel at once, and only one sent from outside ends it as closing does.
constexpr int сигналы_сбоя[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

volatile std::sig_atomic_t пришёл_сигнал_конца = 0;

void при_сигнале_конца(int) {
    пришёл_сигнал_конца = 1;
}

void ждать_сигнала(int сигнал, int флаги) {
    struct sigaction прежнее {};
    if (::sigaction(сигнал, nullptr, &прежнее) != 0 || прежнее.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction обработчик {};
    обработчик.sa_handler = при_сигнале_конца;
    обработчик.sa_flags = флаги;
    sigemptyset(&обработчик.sa_mask);
    ::sigaction(сигнал, &обработчик, nullptr);
}

void ждать_сигналов_конца() {
    for (const int сигнал : сигналы_конца) {
        ждать_сигнала(сигнал, 0);
    }
#ifdef SIGRTMIN
    for (int сигнал = SIGRTMIN; сигнал <= SIGRTMAX; ++сигнал) {
        ждать_сигнала(сигнал, 0);
    }
#endif
    for (const int сигнал : сигналы_сбоя) {
        ждать_сигнала(сигнал, SA_RESETHAND);
    }
}

}  // namespace

int главная() {
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    if (драйвер_без_экрана()) {
        fmt::print(stderr, "{}\n", fmt::format(сообщения::НЕТ_ЭКРАНА, SDL_GetCurrentVideoDriver()));
        return 1;
    }

    SDL_Window* окно =
        SDL_CreateWindow(std::string(сообщения::ЗАГОЛОВОК_ОКНА).c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, ШИРИНА_ОКНА, ВЫСОТА_ОКНА, 0);
    if (окно == nullptr) {
        // Without a window the loop would only spin; say why and stop.
        fmt::print(stderr, "{}\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* рендерер = SDL_CreateRenderer(окно, -1, 0);
    if (рендерер == nullptr) {
        fmt::print(stderr, "{}\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(рендерер, SDL_BLENDMODE_BLEND);
    TTF_Font* шрифт = TTF_OpenFont(выбрать_путь_шрифта().c_str(), РАЗМЕР_ШРИФТА);

    СостояниеПриложения состояние;
    состояние.папка_установки = папка_установки_по_умолчанию();
    состояние.установлена = вокра_уже_установлена(состояние.папка_установки);
    АнимацииЭлементов анимации{};
    const ТаблицаПакетов таблица = новая_таблица_пакетов();
    СписокПакетов пакеты;

    ждать_сигналов_конца();
    while (состояние.работает) {
        SDL_Event событие;
        while (SDL_PollEvent(&событие)) {
            обработать_событие(состояние, событие);
        }
        if (пришёл_сигнал_конца != 0) {
            состояние.работает = false;
        }
        продвинуть_кадр(состояние, анимации, пакеты);
        нарисовать_кадр(рендерер, шрифт, состояние, анимации, таблица, пакеты);
        SDL_RenderPresent(рендерер);
        SDL_Delay(ЗАДЕРЖКА_КАДРА_МС);
    }
    закончить_задачи();
    return 0;
}

}  // namespace vokra::panel
