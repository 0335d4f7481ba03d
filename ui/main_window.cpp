#include "ui/main_window.h"

#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "ui/app_icon.h"
#include "ui/credit_link.h"
#include "ui/frame_box.h"
#include "ui/link_label.h"
#include "ui/locale_conventions.h"
#include "ui/picture_box.h"
#include "ui/settings.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace varnoke {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kNoTab = -1;

enum class ControlKind { Frame, Label, Link, Edit, Button, Picture };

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
};

using enum ControlKind;

// Positions are relative to the container: the client area, or a frame's outer top-left corner.
// Frames come before their contents so that each parent exists when its children are made.
constexpr std::array kControls = {
    ControlRow{"Label1", "Form1", Label, "本程序中增益计算按照公式：", {1320, 360, 2535, 375}, 0},
    ControlRow{"Image1", "Form1", Picture, ":/assets/formula.jpg", {4080, 120, 1275, 660}, kNoTab},
    ControlRow{
        "Label2", "Form1", Label, "，其中S=A*B，v为口径效率，G为无量纲", {5640, 360, 3855, 375}, 1},
    ControlRow{"Image3", "Form1", Picture, ":/assets/horn.jpg", {1200, 840, 7695, 5205}, kNoTab},
    ControlRow{"Frame1", "Form1", Frame, "馈电波导尺寸", {840, 6360, 2895, 1335}, 2},
    ControlRow{"Frame2", "Form1", Frame, "参数设置", {3840, 6360, 5055, 1335}, 9},
    ControlRow{"Frame3", "Form1", Frame, "未修正结果", {840, 7920, 2895, 1815}, 17},
    ControlRow{"Frame4", "Form1", Frame, "修正结果", {3960, 7920, 5055, 1815}, 21},
    ControlRow{"Frame5", "Form1", Frame, "CopyRight", {840, 9840, 8175, 855}, 39},

    ControlRow{"Label3", "Frame1", Label, "长边（a）：", {120, 360, 1095, 255}, 3},
    ControlRow{"Text1", "Frame1", Edit, "", {1200, 360, 735, 270}, 5},
    ControlRow{"Label5", "Frame1", Label, "mm", {2040, 360, 495, 255}, 7},
    ControlRow{"Label4", "Frame1", Label, "宽边（b）：", {120, 840, 1215, 255}, 4},
    ControlRow{"Text2", "Frame1", Edit, "", {1200, 840, 735, 270}, 6},
    ControlRow{"Label6", "Frame1", Label, "mm", {2040, 840, 615, 255}, 8},

    ControlRow{"Label7", "Frame2", Label, "工作频率（Freq）：", {240, 240, 1695, 255}, 10},
    ControlRow{"Text3", "Frame2", Edit, "", {1800, 240, 735, 390}, 11},
    ControlRow{"Label8", "Frame2", Label, "GHz", {2760, 240, 375, 255}, 12},
    ControlRow{"Label9", "Frame2", Label, "增益指标(Gain）：", {240, 720, 1695, 255}, 13},
    ControlRow{"Text4", "Frame2", Edit, "", {1800, 720, 735, 390}, 14},
    ControlRow{"Label10", "Frame2", Label, "（无量纲）", {2640, 720, 1335, 375}, 15},
    ControlRow{"Command1", "Frame2", Button, "开始计算", {3720, 360, 1095, 735}, 16},

    ControlRow{"Label17", "Frame3", Label, "RH：", {120, 240, 495, 255}, 28},
    ControlRow{"Text8", "Frame3", Edit, "", {480, 240, 615, 390}, 29},
    ControlRow{"Label19", "Frame3", Label, "mm", {1200, 240, 255, 375}, 31},
    ControlRow{"Label18", "Frame3", Label, "RE：", {1560, 240, 495, 255}, 30},
    ControlRow{"Text9", "Frame3", Edit, "", {1920, 240, 615, 375}, 32},
    ControlRow{"Label20", "Frame3", Label, "mm", {2640, 240, 135, 375}, 33},
    ControlRow{"Text10", "Frame3", Edit, "", {1560, 720, 975, 375}, 35},
    ControlRow{"Label21", "Frame3", Label, "需要修正的RH/RE：", {120, 840, 1575, 375}, 34},
    ControlRow{"Label13", "Frame3", Label, "喇叭长(L)未修正：", {120, 1320, 1575, 375}, 18},
    ControlRow{"Text7", "Frame3", Edit, "", {1680, 1320, 735, 390}, 19},
    ControlRow{"Label16", "Frame3", Label, "mm", {2520, 1320, 255, 375}, 20},

    ControlRow{"Image2", "Frame4", Picture, ":/assets/emblem.jpg", {3360, 240, 1170, 1200}, kNoTab},
    ControlRow{"Text5", "Frame4", Edit, "", {1080, 240, 735, 375}, 23},
    ControlRow{"Label11", "Frame4", Label, "长边(A)：", {240, 360, 975, 375}, 22},
    ControlRow{"Label14", "Frame4", Label, "mm", {1920, 360, 255, 375}, 24},
    ControlRow{"Text6", "Frame4", Edit, "", {1080, 840, 735, 390}, 26},
    ControlRow{"Label12", "Frame4", Label, "宽边(B)：", {240, 840, 855, 375}, 25},
    ControlRow{"Label15", "Frame4", Label, "mm", {1920, 840, 375, 375}, 27},
    ControlRow{"Text11", "Frame4", Edit, "", {1800, 1200, 975, 375}, 37},
    ControlRow{"Label22", "Frame4", Label, "喇叭长(L)修正结果：", {120, 1320, 1815, 375}, 36},
    ControlRow{"Label23", "Frame4", Label, "mm", {2880, 1320, 615, 255}, 38},

    ControlRow{"Label24", "Frame5", Link, "", {1080, 360, 5895, 375}, 40},
};

constexpr TwipsRect kClientArea{0, 0, 9975, 10980};

constexpr bool onPixelGrid(const TwipsRect& r) {
    return r.left % kTwipsPerPixel == 0 && r.top % kTwipsPerPixel == 0 &&
           r.width % kTwipsPerPixel == 0 && r.height % kTwipsPerPixel == 0;
}

static_assert(onPixelGrid(kClientArea));
static_assert(std::ranges::all_of(kControls,
                                  [](const ControlRow& c) { return onPixelGrid(c.rect); }),
              "every control must land on whole logical pixels");

QRect toPixels(const TwipsRect& r) {
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
            r.height / kTwipsPerPixel};
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool takesFocus(ControlKind kind) {
    return kind == Edit || kind == Button;
}

// Edit fields, buttons and frames are real windows on the platform the layout was drawn for;
// labels and pictures are painted on their container underneath them. Where the tabled
// rectangles overlap (Label21 under Text10, Label11 under Text5), the field must win.
bool drawnAboveLabels(ControlKind kind) {
    return kind == Edit || kind == Button || kind == Frame;
}

QLineEdit* makeEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // QLineEdit stops at 32767 characters unless told otherwise; the fields have no limit.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}

QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Enter in a field must not press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* makeLabel(const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QFont creditLineFont() {
    QFont font;
    // 黑体 is SimHei's Chinese name; elsewhere the platform's CJK sans-serif stands in. Where the
    // window's own face is installed it comes first of those: a second CJK face would cost
    // start-up another font's tables and glyph cache (3.7 MiB of peak memory on Linux).
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei")});
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    font.setUnderline(true);
    return font;
}

LinkLabel* makeCreditLine(QWidget* parent) {
    auto* label = new LinkLabel(parent);
    label->setText(QString::fromUtf8(settings::creditLineText));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(creditLineFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    label->setCursor(Qt::WhatsThisCursor);
    return label;
}

QWidget* makeControl(const ControlRow& row, QWidget* parent) {
    const QString caption = toQString(row.caption);
    switch (row.kind) {
    case Frame:
        return new FrameBox(caption, parent);
    case Label:
        return makeLabel(caption, parent);
    case Link:
        return makeCreditLine(parent);
    case Edit:
        return makeEdit(parent);
    case Button:
        return makeButton(caption, parent);
    case Picture:
        return new PictureBox(caption, parent);
    }
    return nullptr;
}

std::vector<const ControlRow*> focusOrder() {
    std::vector<const ControlRow*> order;
    for (const ControlRow& row : kControls) {
        if (takesFocus(row.kind))
            order.push_back(&row);
    }
    std::ranges::sort(order, {}, &ControlRow::tabIndex);
    return order;
}

// The tables were laid out for a face with 12-pixel Chinese and half-width Latin letters (9 pt
// at 96 dpi): "mm" has 17 pixels, "RH：" 24. SimSun is that face; Noto Sans Mono CJK SC has the
// same proportions. With a proportional Latin font ("mm" is 22 pixels in DejaVu Sans or
// Microsoft YaHei) the units and symbols are cut off, so those come first and the platform's
// standard font is the fallback. Pixels, not points, because the layout is in pixels too.
QFont layoutFont() {
    QFont font = QApplication::font();
    QStringList families{QStringLiteral("Noto Sans Mono CJK SC"), font.family()};
#ifdef Q_OS_WIN
    // Only Windows ships SimSun; asking for it elsewhere is a fruitless font search at start-up.
    families.prepend(QStringLiteral("SimSun"));
#endif
    font.setFamilies(families);
    font.setPixelSize(12);
    return font;
}

NumberConventions systemConventions() {
    return numberConventions(QLocale::system());
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varnoke---") + QString::fromUtf8(settings::captionCredit));
    setWindowIcon(eyeIcon());
    resize(toPixels(kClientArea).size());
    setFont(layoutFont());

    buildControls();
    collectControls();
    connectControls();
    field(FieldId::Text1)->setFocus();
}

void MainWindow::buildControls() {
    for (const ControlRow& row : kControls) {
        const QString parentName = toQString(row.parent);
        QWidget* parent = parentName == objectName() ? this : findChild<QWidget*>(parentName);
        QWidget* control = makeControl(row, parent);
        control->setObjectName(toQString(row.name));
        control->setGeometry(toPixels(row.rect));
    }
    for (const ControlRow& row : kControls) {
        if (drawnAboveLabels(row.kind))
            findChild<QWidget*>(toQString(row.name))->raise();
    }
    QWidget* previous = nullptr;
    for (const ControlRow* row : focusOrder()) {
        QWidget* control = findChild<QWidget*>(toQString(row->name));
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void MainWindow::collectControls() {
    for (int i = 0; i < kFieldCount; ++i)
        m_fields[i] = findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1));
    m_calculateButton = findChild<QPushButton*>(QStringLiteral("Command1"));
    m_creditLine = findChild<LinkLabel*>(QStringLiteral("Label24"));
}

void MainWindow::connectControls() {
    connect(m_calculateButton, &QPushButton::clicked, this, &MainWindow::calculate);
    connect(m_creditLine, &LinkLabel::clicked, this, [] { openCreditPage(); });
}

void MainWindow::calculate() {
    // Read on every click: the user may change the locale while the program runs.
    runCalculation(*this, systemConventions());
}

QLineEdit* MainWindow::field(FieldId id) const {
    return m_fields[static_cast<std::size_t>(static_cast<int>(id) - 1)];
}

std::string MainWindow::fieldText(FieldId id) const {
    return field(id)->text().toStdString();
}

void MainWindow::setFieldText(FieldId id, std::string_view text) {
    QLineEdit* edit = field(id);
    edit->setText(toQString(text));
    // Show the leading digits; a long number's tail is the least significant part.
    edit->setCursorPosition(0);
}

void MainWindow::showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) {
    const QMessageBox::Icon boxIcon =
        icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(boxIcon, toQString(title), toQString(prompt), QMessageBox::Ok, this);
    // The prompts are plain text; a "<" in one must not turn it into markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace varnoke
