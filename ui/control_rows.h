#pragma once

// The window's controls as data: one row a control, in the order they are made. The window
// (main_window.cpp) is built from it, so are the plain rendition the start-up benchmark compares
// the window with and the web page's markup. No Qt here, so that a generator can read it too.

#include <array>
#include <string_view>

namespace varnoke::layout {

constexpr int kTwipsPerPixel = 15;
constexpr int kNoTab = -1;

// A Result is an edit field that the Calculate command writes; the user may still edit it.
enum class ControlKind { Frame, Label, Link, Edit, Result, Button, Picture };

// What a control tells a screen reader beyond its own caption.
enum class SpeechRole {
    None,
    NameOf, // a label whose caption names the field in `text`
    UnitOf, // a label whose caption is the unit of the field in `text`
    Shows,  // a picture: `text` says what it shows
};

struct Speech {
    SpeechRole role = SpeechRole::None;
    std::string_view text = {};
};

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// One control of the window. For a picture the caption is its resource path; for the link it
// is filled in from the settings.
struct ControlRow {
    std::string_view name;
    std::string_view parent;
    ControlKind kind;
    std::string_view caption;
    TwipsRect rect;
    int tabIndex;
    Speech speech = {};
};

using enum ControlKind;
using enum SpeechRole;

// Positions are relative to the container: the client area, or a frame's outer top-left corner.
// Frames come before their contents so that each parent exists when its children are made.
// clang-format off: one control a line, as in the layout it comes from.
constexpr std::array kControls = {
    ControlRow{"Label1", "Form1", Label, "本程序中增益计算按照公式：", {1320, 360, 2535, 375}, 0},
    ControlRow{"Image1",
               "Form1",
               Picture,
               ":/assets/formula.jpg",
               {4080, 120, 1275, 660},
               kNoTab,
               {Shows, "增益公式 G = 4π/λ² · S·v"}},
    ControlRow{
        "Label2", "Form1", Label, "，其中S=A*B，v为口径效率，G为无量纲", {5640, 360, 3855, 375}, 1},
    ControlRow{"Image3",
               "Form1",
               Picture,
               ":/assets/horn.jpg",
               {1200, 840, 7695, 5205},
               kNoTab,
               {Shows, "角锥喇叭天线尺寸图：a、b、A、B、RE、RH、L"}},
    ControlRow{"Frame1", "Form1", Frame, "馈电波导尺寸", {840, 6360, 2895, 1335}, 2},
    ControlRow{"Frame2", "Form1", Frame, "参数设置", {3840, 6360, 5055, 1335}, 9},
    ControlRow{"Frame3", "Form1", Frame, "未修正结果", {840, 7920, 2895, 1815}, 17},
    ControlRow{"Frame4", "Form1", Frame, "修正结果", {3960, 7920, 5055, 1815}, 21},
    ControlRow{"Frame5", "Form1", Frame, "CopyRight", {840, 9840, 8175, 855}, 39},

    ControlRow{
        "Label3", "Frame1", Label, "长边（a）：", {120, 360, 1095, 255}, 3, {NameOf, "Text1"}},
    ControlRow{"Text1", "Frame1", Edit, "", {1200, 360, 735, 270}, 5},
    ControlRow{"Label5", "Frame1", Label, "mm", {2040, 360, 495, 255}, 7, {UnitOf, "Text1"}},
    ControlRow{
        "Label4", "Frame1", Label, "宽边（b）：", {120, 840, 1215, 255}, 4, {NameOf, "Text2"}},
    ControlRow{"Text2", "Frame1", Edit, "", {1200, 840, 735, 270}, 6},
    ControlRow{"Label6", "Frame1", Label, "mm", {2040, 840, 615, 255}, 8, {UnitOf, "Text2"}},

    ControlRow{"Label7",
               "Frame2",
               Label,
               "工作频率（Freq）：",
               {240, 240, 1695, 255},
               10,
               {NameOf, "Text3"}},
    ControlRow{"Text3", "Frame2", Edit, "", {1800, 240, 735, 390}, 11},
    ControlRow{"Label8", "Frame2", Label, "GHz", {2760, 240, 375, 255}, 12, {UnitOf, "Text3"}},
    ControlRow{"Label9",
               "Frame2",
               Label,
               "增益指标(Gain）：",
               {240, 720, 1695, 255},
               13,
               {NameOf, "Text4"}},
    ControlRow{"Text4", "Frame2", Edit, "", {1800, 720, 735, 390}, 14},
    ControlRow{
        "Label10", "Frame2", Label, "（无量纲）", {2640, 720, 1335, 375}, 15, {UnitOf, "Text4"}},
    ControlRow{"Command1", "Frame2", Button, "开始计算", {3720, 360, 1095, 735}, 16},

    ControlRow{"Label17", "Frame3", Label, "RH：", {120, 240, 495, 255}, 28, {NameOf, "Text8"}},
    ControlRow{"Text8", "Frame3", Result, "", {480, 240, 615, 390}, 29},
    ControlRow{"Label19", "Frame3", Label, "mm", {1200, 240, 255, 375}, 31, {UnitOf, "Text8"}},
    ControlRow{"Label18", "Frame3", Label, "RE：", {1560, 240, 495, 255}, 30, {NameOf, "Text9"}},
    ControlRow{"Text9", "Frame3", Result, "", {1920, 240, 615, 375}, 32},
    ControlRow{"Label20", "Frame3", Label, "mm", {2640, 240, 135, 375}, 33, {UnitOf, "Text9"}},
    ControlRow{"Text10", "Frame3", Result, "", {1560, 720, 975, 375}, 35},
    ControlRow{"Label21",
               "Frame3",
               Label,
               "需要修正的RH/RE：",
               {120, 840, 1575, 375},
               34,
               {NameOf, "Text10"}},
    ControlRow{"Label13",
               "Frame3",
               Label,
               "喇叭长(L)未修正：",
               {120, 1320, 1575, 375},
               18,
               {NameOf, "Text7"}},
    ControlRow{"Text7", "Frame3", Result, "", {1680, 1320, 735, 390}, 19},
    ControlRow{"Label16", "Frame3", Label, "mm", {2520, 1320, 255, 375}, 20, {UnitOf, "Text7"}},

    ControlRow{"Image2",
               "Frame4",
               Picture,
               ":/assets/emblem.jpg",
               {3360, 240, 1170, 1200},
               kNoTab,
               {Shows, "Varnoke 标志"}},
    ControlRow{"Text5", "Frame4", Result, "", {1080, 240, 735, 375}, 23},
    ControlRow{
        "Label11", "Frame4", Label, "长边(A)：", {240, 360, 975, 375}, 22, {NameOf, "Text5"}},
    ControlRow{"Label14", "Frame4", Label, "mm", {1920, 360, 255, 375}, 24, {UnitOf, "Text5"}},
    ControlRow{"Text6", "Frame4", Result, "", {1080, 840, 735, 390}, 26},
    ControlRow{
        "Label12", "Frame4", Label, "宽边(B)：", {240, 840, 855, 375}, 25, {NameOf, "Text6"}},
    ControlRow{"Label15", "Frame4", Label, "mm", {1920, 840, 375, 375}, 27, {UnitOf, "Text6"}},
    ControlRow{"Text11", "Frame4", Result, "", {1800, 1200, 975, 375}, 37},
    ControlRow{"Label22",
               "Frame4",
               Label,
               "喇叭长(L)修正结果：",
               {120, 1320, 1815, 375},
               36,
               {NameOf, "Text11"}},
    ControlRow{"Label23", "Frame4", Label, "mm", {2880, 1320, 615, 255}, 38, {UnitOf, "Text11"}},

    ControlRow{"Label24", "Frame5", Link, "", {1080, 360, 5895, 375}, 40},
};
// clang-format on

constexpr TwipsRect kClientArea{0, 0, 9975, 10980};

constexpr bool onPixelGrid(const TwipsRect& r) {
    return r.left % kTwipsPerPixel == 0 && r.top % kTwipsPerPixel == 0 &&
           r.width % kTwipsPerPixel == 0 && r.height % kTwipsPerPixel == 0;
}

// A plain loop: the web page's standard library (Emscripten's libc++ 13) has no std::ranges.
constexpr bool allOnPixelGrid() {
    for (const ControlRow& row : kControls) {
        if (!onPixelGrid(row.rect)) {
            return false;
        }
    }
    return true;
}

static_assert(onPixelGrid(kClientArea));
static_assert(allOnPixelGrid(), "every control must land on whole logical pixels");

} // namespace varnoke::layout
