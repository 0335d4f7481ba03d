// Renders the window, filled in with the worked example, to a PNG for the documentation:
//   varnoke_screenshot docs/screenshot.png
// Run with QT_QPA_PLATFORM=offscreen; QT_SCALE_FACTOR=2 gives the dense-screen rendering.

#include "calc/calculate_command.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>

namespace {

// Passes fields through to the window and dismisses the reminder box unseen.
class SilentView : public varnoke::DesignView {
public:
    explicit SilentView(varnoke::DesignView& window)
        : m_window(window) {}
    std::string fieldText(varnoke::FieldId field) const override {
        return m_window.fieldText(field);
    }
    void setFieldText(varnoke::FieldId field, std::string_view text) override {
        m_window.setFieldText(field, text);
    }
    void showMessage(std::string_view, std::string_view, varnoke::MessageIcon) override {}

private:
    varnoke::DesignView& m_window;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: varnoke_screenshot OUTPUT.png\n";
        return 2;
    }
    varnoke::MainWindow window;
    using varnoke::FieldId;
    window.setFieldText(FieldId::Text1, "22.86");
    window.setFieldText(FieldId::Text2, "10.16");
    window.setFieldText(FieldId::Text3, "10");
    window.setFieldText(FieldId::Text4, "100");
    SilentView view(window);
    varnoke::runCalculation(view);

    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        QTextStream(stderr) << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
