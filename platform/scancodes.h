// The second codes ReadKey returns after a 0 for cursor and function keys, and their key-script names.
// The key script reader and every backend map keys through these, so the codes live in one place.
#pragma once

enum ScanCode : int {
  ScanF1 = 59, ScanF2, ScanF3, ScanF4, ScanF5, ScanF6, ScanF7, ScanF8, ScanF9, ScanF10,
  ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77,
  ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanIns = 82, ScanDel = 83,
};

// Single-code keys the key script names.
inline constexpr int KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEscape = 27;

// A character of pasted text that is typed: printable ASCII and Tab. Other control codes and
// bytes beyond ASCII have no key that types them, and a paste skips them in every backend.
inline constexpr bool IsPastedCharacter(unsigned char code) { return code == KeyTab || (code >= 32 && code <= 126); }

// A named key of the key script: one code, or 0 and a scan code.
struct NamedKey {
  const char* name;
  int first;
  int second;  // -1 for a one-code key
};

inline constexpr NamedKey kNamedKeys[] = {
    {"ENTER", KeyEnter, -1}, {"BS", KeyBackspace, -1}, {"TAB", KeyTab, -1}, {"ESC", KeyEscape, -1},
    {"UP", 0, ScanUp},       {"DOWN", 0, ScanDown},    {"LEFT", 0, ScanLeft}, {"RIGHT", 0, ScanRight},
    {"HOME", 0, ScanHome},   {"END", 0, ScanEnd},      {"PGUP", 0, ScanPgUp}, {"PGDN", 0, ScanPgDn},
    {"INS", 0, ScanIns},     {"DEL", 0, ScanDel},      {"F1", 0, ScanF1},     {"F2", 0, ScanF2},
    {"F3", 0, ScanF3},       {"F4", 0, ScanF4},        {"F5", 0, ScanF5},     {"F6", 0, ScanF6},
    {"F7", 0, ScanF7},       {"F8", 0, ScanF8},        {"F9", 0, ScanF9},     {"F10", 0, ScanF10},
};
// Characters a paste types at most: the longest field holds 46, and each character past a
// field's end beeps for 200 ms, so a huge clipboard must not keep the program beeping.
inline constexpr int PasteLimit = 64;
