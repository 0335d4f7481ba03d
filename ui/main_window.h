#pragma once

#include "calc/design_view.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace varnoke {

class LinkLabel;

// The program's only window, Form1: every control sits at a fixed place taken from one table,
// and a click on Command1 runs the Calculate command through the DesignView interface. It opens
// centred on its screen and refuses to be maximized.
class MainWindow : public QWidget, public DesignView {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    std::string fieldText(FieldId field) const override;
    void setFieldText(FieldId field, std::string_view text) override;
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kFieldCount = 11;

    void buildControls();
    void describeControls();
    void collectControls();
    void connectControls();
    void calculate();
    QLineEdit* field(FieldId id) const;

    std::array<QLineEdit*, kFieldCount> m_fields{};
    QPushButton* m_calculateButton = nullptr;
    LinkLabel* m_creditLine = nullptr;
};

} // namespace varnoke
