// How a run is set up from the command line: headless or window, key script, trace, screenshot, clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct SessionOptions {
  bool headless = false;      // no window, no sound, virtual clock
  std::string screenshotPath; // PNG written at the end of the run, empty for none
  std::string tracePath;      // event log, empty for none
  bool haveSeed = false;      // the clock starts at seed ms instead of the time of day
  int64_t seed = 0;
  int scale = 0;              // window zoom 1..8, 0 = the largest that fits
  bool fullscreen = false;
};

// Opens whichever of the standard descriptors is closed on /dev/null and makes running out of
// memory end the run with one line and exit code 1. First thing in main, before any file is opened.
void PrepareProcess();

// Parses a key script and appends its keys to the input queue.
// Returns false and a message naming the fault for an unknown {NAME}.
bool LoadKeyScript(std::string_view script, std::string& error);

// What is wrong with a key script, if anything: the fault and the offset of its "{".
enum KeyScriptFault : uint8_t { KeyScriptSound, KeyScriptUnclosed, KeyScriptUnknownName, KeyScriptShotUnnamed };
struct KeyScriptCheck {
  KeyScriptFault fault = KeyScriptSound;
  size_t offset = 0;        // where the faulty {NAME} starts
  std::string name;         // the unknown name, or the text from an unclosed "{" on
  std::vector<std::string> shots;  // the {SHOT=...} file names of a sound script, in order
};
KeyScriptCheck CheckKeyScript(std::string_view script);

// Opens the trace and sets the clock; call once, before graphics is brought up. A trace that
// cannot be opened is reported on standard error, and the run goes on without it.
void StartSession(const SessionOptions& options);
bool IsHeadless();

// Ends the run: the screenshot and the trace's exit line are written, then the process exits.
// An exit code 0 becomes 1 when a screenshot or the trace could not be written.
[[noreturn]] void EndRun(int code);

// Where the closing notice goes: standard output, unless the run writes a screenshot, its
// trace or a file there, whose bytes a line of text would corrupt; then standard error.
std::FILE* NoticeStream();

// Appends one line to the trace when tracing is on.
void TraceEvent(std::string_view line);
bool Tracing();  // whether a trace is being written

// Called when the user closes the window; it must end the run.
void SetCloseHandler(void (*handler)());

// Writes the screen as it is shown (background colour applied) as a 640 x 480 PNG.
bool WriteScreenshot(const std::string& path, std::string& error);
// The same under the first free name vexaplot-NNN.png of the current directory after number
// (up to MaxScreenshotNumber), never replacing a file; number and name are left at the one used.
inline constexpr int MaxScreenshotNumber = 99999;
bool WriteNumberedScreenshot(int& number, std::string& name, std::string& error);
std::string NumberedScreenshotName(int number);
// A rectangle of the screen, in pixels.
struct ScreenArea {
  int left, top, width, height;
};
// Writes area of the screen as shown as a PNG whose longer side is at most longest pixels (1 or
// more): a larger area is scaled down nearest-neighbour, each pixel taking the screen pixel under
// its centre. Gives false with a message naming the file and the reason.
bool WriteScreenArea(const std::string& path, const ScreenArea& area, int longest, std::string& error);

// Window conveniences that need the program's own knowledge; the layers above register them.
// The text a backend shows for the pointer over screen pixel (x, y): the coordinate readout over
// the graph area, empty elsewhere.
void SetPointerReadout(std::string (*readout)(int x, int y));
std::string PointerReadout(int x, int y);
// The text Ctrl+C copies: the equation line being edited, or the last equation entered.
void SetCopySource(std::string (*source)());
std::string CopySourceText();
// Where drawn text is also spoken to a screen reader (the message area, the input line).
void SetSpokenArea(bool (*spoken)(int x, int y));
bool IsSpokenArea(int x, int y);
// The screen in words, for a screen reader: the stored equations (UTF-8).
void SetScreenSummary(std::string (*summary)());
std::string ScreenSummaryText();
