// Writes the web page: the template with the window's controls laid out from the control table,
// and the styles, the scripts and the pictures inlined, so that the page is one file that needs
// nothing beyond itself.
//
//   page_generator TEMPLATE STYLE SCRIPT CORE CORE_WASM_GZ ASSETS_DIR OUTPUT [RECTS_JSON]
//
// RECTS_JSON, for the tests, lists where the window's layout puts each control, in pixels, and
// the caption it shows.

#include "ui/control_rows.h"
#include "ui/settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::page {
namespace {

using namespace layout;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(std::string_view bytes) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            const auto byte = j < count ? static_cast<unsigned char>(bytes[i + j]) : 0U;
            chunk = chunk << 8U | byte;
        }
        for (std::size_t j = 0; j < 4; ++j) {
            text += j <= count ? kAlphabet[chunk >> (18 - 6 * j) & 0x3FU] : '=';
        }
    }
    return text;
}

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string pixels(int twips) {
    return std::to_string(twips / kTwipsPerPixel) + "px";
}

// The label that names a field, or the one that gives its unit.
const ControlRow* labelOf(std::string_view field, SpeechRole role) {
    const auto* row = std::find_if(kControls.begin(), kControls.end(), [&](const ControlRow& r) {
        return r.speech.role == role && r.speech.text == field;
    });
    return row == kControls.end() ? nullptr : row;
}

bool isField(const ControlRow& row) {
    return row.kind == Edit || row.kind == Result;
}

// Labels that belong to a field are written with it.
bool belongsToField(const ControlRow& row) {
    return row.speech.role == NameOf || row.speech.role == UnitOf;
}

struct Assets {
    std::string directory;
};

// ":/assets/horn.jpg" is the window's resource; the page takes the picture drawn at twice the
// size, shown at the window's size, so that it stays sharp on dense screens.
std::string pictureSource(const Assets& assets, std::string_view resource) {
    std::string name(resource.substr(resource.rfind('/') + 1));
    name.insert(name.rfind('.'), "@2x");
    return "data:image/jpeg;base64," + base64(readFile(assets.directory + "/" + name));
}

std::string fieldMarkup(const ControlRow& field) {
    std::string html = "<input id=\"" + std::string(field.name) +
                       "\" type=\"text\" inputmode=\"decimal\" autocomplete=\"off\""
                       " spellcheck=\"false\" class=\"field\"";
    if (const ControlRow* unit = labelOf(field.name, UnitOf)) {
        html += " aria-describedby=\"" + std::string(unit->name) + "\"";
    }
    return html + ">";
}

std::string controlMarkup(const ControlRow& row, const Assets& assets) {
    const std::string id(row.name);
    const std::string caption = escapeHtml(row.caption);
    switch (row.kind) {
    case Label:
        if (row.speech.role == NameOf) {
            return "<label id=\"" + id + "\" for=\"" + std::string(row.speech.text) +
                   "\" class=\"caption\">" + caption + "</label>";
        }
        return "<span id=\"" + id + "\" class=\"" +
               (row.speech.role == UnitOf ? "unit" : "caption") + "\">" + caption + "</span>";
    case Link:
        return "<a id=\"" + id + "\" class=\"credit\" href=\"" +
               escapeHtml(settings::creditPageUrl) + "\" target=\"_blank\" rel=\"noopener\">" +
               escapeHtml(settings::creditLineText) + "</a>";
    case Edit:
    case Result:
        return fieldMarkup(row);
    case Button:
        return "<button id=\"" + id + "\" type=\"button\">" + caption + "</button>";
    case Picture:
        return "<img id=\"" + id + "\" src=\"" + pictureSource(assets, row.caption) +
               "\" width=\"" + std::to_string(row.rect.width / kTwipsPerPixel) + "\" height=\"" +
               std::to_string(row.rect.height / kTwipsPerPixel) + "\" alt=\"" +
               escapeHtml(row.speech.text) + "\">";
    case Frame:
        break;
    }
    return {};
}

// A field with its caption before it and its unit after it: one line in the narrow layout.
std::string fieldRowMarkup(const ControlRow& field, const Assets& assets) {
    std::string html = "<div class=\"row\">";
    if (const ControlRow* name = labelOf(field.name, NameOf)) {
        html += controlMarkup(*name, assets);
    }
    html += controlMarkup(field, assets);
    if (const ControlRow* unit = labelOf(field.name, UnitOf)) {
        html += controlMarkup(*unit, assets);
    }
    return html + "</div>";
}

// A frame's contents in their tab order, which is also the order they are read and, in the
// narrow layout, shown; pictures, which take no focus, last.
std::string frameMarkup(const ControlRow& frame, const Assets& assets) {
    std::vector<const ControlRow*> children;
    for (const ControlRow& row : kControls) {
        if (row.parent == frame.name && !belongsToField(row)) {
            children.push_back(&row);
        }
    }
    const auto order = [](const ControlRow* row) {
        return row->tabIndex == kNoTab ? 1000 : row->tabIndex;
    };
    std::stable_sort(children.begin(), children.end(),
                     [&](const ControlRow* x, const ControlRow* y) { return order(x) < order(y); });
    std::string html = "<fieldset id=\"" + std::string(frame.name) + "\" class=\"frame\"><legend>" +
                       escapeHtml(frame.caption) + "</legend>";
    for (const ControlRow* child : children) {
        html += isField(*child) ? fieldRowMarkup(*child, assets) : controlMarkup(*child, assets);
    }
    return html + "</fieldset>";
}

std::string controlsMarkup(const Assets& assets) {
    std::string html;
    for (const ControlRow& row : kControls) {
        if (row.parent != "Form1") {
            continue;
        }
        html += (row.kind == Frame ? frameMarkup(row, assets) : controlMarkup(row, assets)) + "\n";
    }
    return html;
}

std::string rectStyle(const ControlRow& row) {
    return "#" + std::string(row.name) + "{left:" + pixels(row.rect.left) +
           ";top:" + pixels(row.rect.top) + ";width:" + pixels(row.rect.width) +
           ";height:" + pixels(row.rect.height) + "}\n";
}

// The window's layout, where the screen is as wide as the window: every control at its place.
std::string windowLayoutStyle() {
    std::string css = "@media (min-width:" + pixels(kClientArea.width) + "){\n" +
                      ".client{width:" + pixels(kClientArea.width) +
                      ";height:" + pixels(kClientArea.height) + "}\n";
    for (const ControlRow& row : kControls) {
        css += rectStyle(row);
    }
    return css + "}\n";
}

// Replaces every marker; the value is not searched again, so it may hold marker-like text.
void replace(std::string& text, std::string_view marker, std::string_view value) {
    std::size_t at = text.find(marker);
    if (at == std::string::npos) {
        throw std::runtime_error("the template has no " + std::string(marker));
    }
    while (at != std::string::npos) {
        text.replace(at, marker.size(), value);
        at = text.find(marker, at + value.size());
    }
}

// An inline script must not hold the tag that would end it early.
std::string inlineScript(std::string script) {
    if (script.find("</script") != std::string::npos) {
        throw std::runtime_error("a script to inline holds </script");
    }
    return script;
}

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
        }
        json += c;
    }
    return json + "\"";
}

// What the caption shows: for a picture its resource path, for the link the credit line.
std::string_view shownCaption(const ControlRow& row) {
    if (row.kind == Link) {
        return settings::creditLineText;
    }
    return row.kind == Picture ? std::string_view() : row.caption;
}

std::string rectsJson() {
    std::string json = "[\n";
    for (const ControlRow& row : kControls) {
        json += std::string(json.size() > 2 ? ",\n" : "") + "{\"name\":\"" + std::string(row.name) +
                "\",\"parent\":\"" + std::string(row.parent) +
                "\",\"left\":" + std::to_string(row.rect.left / kTwipsPerPixel) +
                ",\"top\":" + std::to_string(row.rect.top / kTwipsPerPixel) +
                ",\"width\":" + std::to_string(row.rect.width / kTwipsPerPixel) +
                ",\"height\":" + std::to_string(row.rect.height / kTwipsPerPixel) +
                ",\"caption\":" + jsonString(shownCaption(row)) + "}";
    }
    return json + "\n]\n";
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace
} // namespace varnoke::page

int main(int argc, char** argv) {
    using namespace varnoke::page;
    if (argc != 8 && argc != 9) {
        std::cerr
            << "usage: page_generator TEMPLATE STYLE SCRIPT CORE CORE_WASM_GZ ASSETS_DIR OUTPUT "
               "[RECTS_JSON]\n";
        return 2;
    }
    try {
        const Assets assets{argv[6]};
        std::string page = readFile(argv[1]);
        replace(page, "@TITLE@",
                escapeHtml(std::string("Varnoke---") + varnoke::settings::captionCredit));
        replace(page, "@STYLE@", readFile(argv[2]) + windowLayoutStyle());
        replace(page, "@CONTROLS@", controlsMarkup(assets));
        replace(page, "@CORE@", inlineScript(readFile(argv[4])));
        // The page hands the wasm to the core itself: fetching it, even from a data: address, is
        // a request that the page's policy refuses. It comes gzipped; the page unpacks it.
        replace(page, "@CORE_WASM@", base64(readFile(argv[5])));
        replace(page, "@SCRIPT@", inlineScript(readFile(argv[3])));
        writeFile(argv[7], page);
        if (argc == 9) {
            writeFile(argv[8], rectsJson());
        }
    } catch (const std::exception& error) {
        std::cerr << "page_generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
