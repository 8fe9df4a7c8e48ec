// Helpers of the diagnostics' end-to-end tests: the key paths from the MORE main menu to each
// diagnostic, and where each error window shows its report.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/ShellScreens.h"
#include "tests/support/RunZ7x.h"

namespace z7x::test::maintest {

constexpr shell::MenuBox kVgaRegister{30, 15, 60};

// One diagnostic as the menus offer it.
struct MenuDiagnostic {
    const char* name;
    // Keys from the main menu to the diagnostic's Enter, included.
    const char* keys;
    // Keys that close the menus again afterwards.
    const char* close;
    // The title as the menu shows it after a pass and after a failure.
    const char* passed;
    const char* failed;
    // The error window's inner rectangle: Left, Top (the report's first cell), Right, Bottom.
    int left, top, right, bottom;
};

// clang-format off
inline const MenuDiagnostic kMemory{"Memory", "End,Up,Enter,Enter", "Esc,Esc",
    "Memory Test       : SUCC", "Memory Test       : FAIL", 2, 2, 77, 20};
inline const MenuDiagnostic kRamdac{"RAMDAC", "End,Up,Enter,Down,Enter", "Esc,Esc",
    "RAMDAC Test       : SUCC", "RAMDAC Test       : FAIL", 10, 2, 70, 20};
inline const MenuDiagnostic kGe{"GE", "End,Up,Enter,End,Enter", "Esc,Esc",
    "GE Register Test  : SUCC", "GE Register Test  : FAIL", 10, 2, 70, 10};
inline const MenuDiagnostic kMisc{"MISC", "End,Up,Enter,Down,Down,Enter,Enter", "Esc,Esc,Esc",
    "MISC. Register Test : SUCC", "MISC. Register Test : FAIL", 15, 5, 70, 8};
inline const MenuDiagnostic kSeq{"SEQ", "End,Up,Enter,Down,Down,Enter,Down,Enter", "Esc,Esc,Esc",
    "SEQ. Register Test  : SUCC", "SEQ. Register Test  : FAIL", 2, 5, 77, 10};
inline const MenuDiagnostic kAtt{"ATT", "End,Up,Enter,Down,Down,Enter,Down,Down,Enter",
    "Esc,Esc,Esc", "ATT. Register Test  : SUCC", "ATT. Register Test  : FAIL", 5, 2, 75, 10};
inline const MenuDiagnostic kCrtc{"CRTC", "End,Up,Enter,Down,Down,Enter,Down,Down,Down,Enter",
    "Esc,Esc,Esc", "CRTC. Register Test : SUCC", "CRTC. Register Test : FAIL", 5, 2, 75, 10};
inline const MenuDiagnostic k3ce{"3CE", "End,Up,Enter,Down,Down,Enter,End,Enter", "Esc,Esc,Esc",
    "3CE  Register Test  : SUCC", "3CE  Register Test  : FAIL", 10, 2, 70, 10};
// clang-format on

inline int CountKeys(const std::string& keys) {
    if (keys.empty()) return 0;
    int n = 1;
    for (char c : keys) n += c == ',';
    return n;
}

// Runs one diagnostic from the MORE menu. With `failing`, one more key for its error window.
// The records: [at(r, Before::Report)] is the error window, [at(r, Before::Close)] the menu with
// the verdict.
struct DiagnosticRunKeys {
    std::string keys;
    int report;  // 0-based record of the key the error window takes; -1 without one
    int menu;    // 0-based record of the first closing key
};
inline DiagnosticRunKeys KeysFor(const MenuDiagnostic& d, bool failing) {
    DiagnosticRunKeys k;
    int before = CountKeys(d.keys);
    k.keys = std::string("--keys=") + d.keys + (failing ? ",Space," : ",") + d.close;
    k.report = failing ? before : -1;
    k.menu = before + (failing ? 1 : 0);
    return k;
}

}  // namespace z7x::test::maintest
