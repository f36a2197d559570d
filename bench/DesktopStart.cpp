// SPDX-License-Identifier: GPL-3.0-or-later
// Start of a desktop program to its first painted window, next to a yardstick program, on the
// X display of $DISPLAY (an Xvfb). Each run starts with an empty home; the two programs take
// turns, and the medians of the wall time and of the resident memory are printed.
//
//   bench_desktop_start RUNS TITLE PROGRAM YARDSTICK_TITLE YARDSTICK [SETTINGS]
//
// SETTINGS, when given, is copied into each home as the program's settings file, so that a run
// starts as a returning user's would (a chosen language, an update check due).
//
// "Painted" means: the top-level window with the title is mapped and its pixels are no longer
// all of one colour, which is when the program has put its first frame on the screen. Every
// window is drawn into a picture of its own (the composite extension), so a window's pixels are
// what it drew itself, not whatever another window, such as a splash screen, left on the screen
// beneath it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto TimeOut = std::chrono::seconds(20);

struct Sample {
    double Milliseconds;
    long RssKiB;
};

// Qt names its hidden client-leader window like the application, so only a mapped window counts.
bool IsMappedWithTitle(Display* X, Window W, const std::string& Title) {
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(X, W, &Attributes) || Attributes.map_state != IsViewable)
        return false;
    char* Name = nullptr;
    bool Equal = XFetchName(X, W, &Name) && Name && Title == Name;
    XFree(Name);
    return Equal;
}

bool IsPainted(Display* X, Window W) {
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(X, W, &Attributes) || Attributes.map_state != IsViewable)
        return false;
    XImage* Image = XGetImage(X, W, 0, 0, Attributes.width, Attributes.height, AllPlanes, ZPixmap);
    if (!Image)
        return false;
    bool Painted = false;
    const unsigned long First = XGetPixel(Image, 0, 0);
    for (int Y = 0; Y < Attributes.height && !Painted; Y += 2)
        for (int Xp = 0; Xp < Attributes.width && !Painted; Xp += 2)
            Painted = XGetPixel(Image, Xp, Y) != First;
    XDestroyImage(Image);
    return Painted;
}

long ResidentKiB(pid_t Pid) {
    std::ifstream ProcStatus("/proc/" + std::to_string(Pid) + "/status");
    for (std::string Line; std::getline(ProcStatus, Line);)
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::atol(Line.c_str() + 6);
    return -1;
}

// Waits for the mapped top-level window with the title; polls, because the program may map
// its window before the first event reaches us.
std::optional<Window> FindWindow(Display* X, const std::string& Title, Clock::time_point Deadline) {
    while (Clock::now() < Deadline) {
        Window Root, Parent, *Children = nullptr;
        unsigned Count = 0;
        std::optional<Window> Found;
        if (XQueryTree(X, DefaultRootWindow(X), &Root, &Parent, &Children, &Count))
            for (unsigned I = 0; I < Count && !Found; ++I)
                if (IsMappedWithTitle(X, Children[I], Title))
                    Found = Children[I];
        XFree(Children);
        if (Found)
            return Found;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

std::optional<Sample> RunOnce(Display* X, const std::string& Title, const char* Program,
                              const char* Settings) {
    const auto Home =
        std::filesystem::temp_directory_path() / ("tallix-start-" + std::to_string(getpid()));
    std::filesystem::remove_all(Home);
    std::filesystem::create_directories(Home / ".config");
    std::filesystem::create_directories(Home / "runtime");
    std::filesystem::permissions(Home / "runtime", std::filesystem::perms::owner_all);
    if (Settings != nullptr) {
        const auto Folder = Home / ".config/Orvane/Tallix";
        std::filesystem::create_directories(Folder);
        std::filesystem::copy_file(Settings, Folder / "Tallix.ini");
    }
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
    // A first run writes its applications-menu entry here, not into the caller's home.
    setenv("XDG_DATA_HOME", (Home / ".local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Home / "runtime").c_str(), 1);
    char* Argv[] = {const_cast<char*>(Program), nullptr};
    const auto Start = Clock::now();
    pid_t Child;
    if (posix_spawn(&Child, Program, nullptr, nullptr, Argv, environ) != 0)
        return std::nullopt;
    std::optional<Sample> Result;
    const auto Deadline = Start + TimeOut;
    if (auto W = FindWindow(X, Title, Deadline)) {
        while (Clock::now() < Deadline && !IsPainted(X, *W))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (Clock::now() < Deadline)
            Result = Sample{std::chrono::duration<double, std::milli>(Clock::now() - Start).count(),
                            ResidentKiB(Child)};
    }
    kill(Child, SIGTERM);
    waitpid(Child, nullptr, 0);
    std::filesystem::remove_all(Home);
    return Result;
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const auto N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// A window may go away between finding it and reading it; such a poll simply finds nothing.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: %s RUNS TITLE PROGRAM YARDSTICK_TITLE YARDSTICK [SETTINGS]\n",
                     argv[0]);
        return 2;
    }
    Display* X = XOpenDisplay(nullptr);
    if (!X) {
        std::fprintf(stderr, "no X display (set DISPLAY, e.g. to an Xvfb)\n");
        return 1;
    }
    int EventBase, ErrorBase;
    if (!XCompositeQueryExtension(X, &EventBase, &ErrorBase)) {
        std::fprintf(stderr, "the X display has no composite extension\n");
        return 1;
    }
    XCompositeRedirectSubwindows(X, DefaultRootWindow(X), CompositeRedirectAutomatic);
    XSetErrorHandler(IgnoreError);
    const int Runs = std::max(1, std::atoi(argv[1]));
    const char* Settings = argc == 7 ? argv[6] : nullptr;
    struct Measured {
        const char* Title;
        const char* Program;
        std::vector<double> Milliseconds, MiB;
    } Programs[] = {{argv[2], argv[3], {}, {}}, {argv[4], argv[5], {}, {}}};
    for (int Run = 0; Run < Runs; ++Run)
        for (auto& P : Programs) {
            const auto S = RunOnce(X, P.Title, P.Program, Settings);
            if (!S) {
                std::fprintf(stderr, "%s: no painted window \"%s\" within %lld s\n", P.Program,
                             P.Title, static_cast<long long>(TimeOut.count()));
                return 1;
            }
            P.Milliseconds.push_back(S->Milliseconds);
            P.MiB.push_back(S->RssKiB / 1024.0);
        }
    std::printf("%-40s %12s %12s   (medians of %d alternating runs)\n", "program", "start ms",
                "RSS MiB", Runs);
    for (const auto& P : Programs)
        std::printf("%-40s %12.1f %12.1f\n", std::filesystem::path(P.Program).filename().c_str(),
                    Median(P.Milliseconds), Median(P.MiB));
    std::printf("%-40s %12.2f %12.2f\n", "ratio",
                Median(Programs[0].Milliseconds) / Median(Programs[1].Milliseconds),
                Median(Programs[0].MiB) / Median(Programs[1].MiB));
    XCloseDisplay(X);
}
