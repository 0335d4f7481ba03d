#include "ui/main_window.h"

#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "ui/accessible_controls.h"
#include "ui/app_icon.h"
#include "ui/control_table.h"
#include "ui/credit_link.h"
#include "ui/frame_box.h"
#include "ui/link_label.h"
#include "ui/locale_conventions.h"
#include "ui/picture_box.h"
#include "ui/settings.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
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

using namespace layout;

namespace {

bool takesFocus(ControlKind kind) {
    return kind == Edit || kind == Result || kind == Button;
}

// Edit fields, buttons and frames are real windows on the platform the layout was drawn for;
// labels and pictures are painted on their container underneath them. Where the tabled
// rectangles overlap (Label21 under Text10, Label11 under Text5), the field must win.
bool drawnAboveLabels(ControlKind kind) {
    return kind == Edit || kind == Result || kind == Button || kind == Frame;
}

QLineEdit* makeEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // QLineEdit stops at 32767 characters unless told otherwise; the fields have no limit.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return edit;
}

// A result shows 15 significant digits in a field a few digits wide: the tooltip shows them all.
QLineEdit* makeResult(QWidget* parent) {
    QLineEdit* edit = makeEdit(parent);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString& text) { edit->setToolTip(text); });
    return edit;
}

QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Enter presses the button while it has the focus. The window is no dialog, so the button
    // never becomes a default that Enter in a field would press.
    button->setAutoDefault(true);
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
    QStringList families{QStringLiteral("Noto Sans Mono CJK SC"),
                         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("PingFang SC"),
                         QStringLiteral("Microsoft YaHei")};
    const QStringList simHei{QStringLiteral("黑体"), QStringLiteral("SimHei")};
#ifdef Q_OS_WIN
    families = simHei + families;
#else
    // Only Windows ships SimHei; asked for first, every start would pay a fruitless search
    // through fontconfig for it (4 % of the start-up's work). Last, it still finds the face
    // that a font package maps the name to where none of the others is installed.
    families += simHei;
#endif
    font.setFamilies(families);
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
    case Result:
        return makeResult(parent);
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

// "（无量纲）" is read as 无量纲: the brackets only set the unit apart on screen.
QString unitText(const QString& caption) {
    QString unit = caption;
    unit.remove(u'（').remove(u'）');
    return unit;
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
    // The border stays sizable; nothing in the layout follows the window's size.
    resize(toPixels(kClientArea).size());
    setFont(layoutFont());

    installAccessibleControls();
    buildControls();
    describeControls();
    collectControls();
    connectControls();
    field(FieldId::Text1)->setFocus();
    new CentredPlacement(*this);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Some window managers maximize on a title-bar double-click whatever the hints say.
    if (event->type() == QEvent::WindowStateChange && windowState().testFlag(Qt::WindowMaximized)) {
        // Queued: the state the window manager has just set must be complete before it is undone.
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); },
            Qt::QueuedConnection);
    }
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

void MainWindow::describeControls() {
    for (const ControlRow& row : kControls) {
        if (row.speech.role == None)
            continue;
        QWidget* control = findChild<QWidget*>(toQString(row.name));
        const QString text = toQString(row.speech.text);
        switch (row.speech.role) {
        case NameOf:
            // The field's accessible name is the label's caption, through Qt's buddy relation.
            static_cast<QLabel*>(control)->setBuddy(findChild<QWidget*>(text));
            break;
        case UnitOf:
            findChild<QWidget*>(text)->setAccessibleDescription(unitText(toQString(row.caption)));
            break;
        case Shows:
            control->setAccessibleName(text);
            break;
        case None:
            break;
        }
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
