#pragma once

#include "timeline/ContentAddController.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kalvio {

// frmContentAdd, "Synchronize Content": topic, file (or address) with "Browse", and the time box
// with the mask "##:##:##.###". The controller fills the fields for the mode, checks them on OK
// and changes the project; the dialog only shows them and hands them over.
class ContentAddDialog : public QDialog {
    Q_OBJECT
public:
    ContentAddDialog(ContentAddController& controller, const ContentRequest& request, QWidget* parent = nullptr);

    // Opens the dialog modally; true when OK went through.
    static bool run(ContentAddController& controller, const ContentRequest& request, QWidget* parent);

    // The mask of the time box in the form of the line edit ('0' an optional digit, '_' unfilled).
    static QString lineEditMask();

    QLineEdit* txtFileTopic() const { return m_topic; }
    QLineEdit* txtFilePath() const { return m_file; }
    QLineEdit* MaskEdBox1() const { return m_time; }
    QPushButton* cmdBrowse() const { return m_browse; }

    // The fields as the controller reads them (the time box with its unfilled places).
    ContentForm form() const;

    void cmdBrowse_Click();
    void cmdOK_Click();

private:
    ContentAddController& m_controller;
    QLineEdit* m_topic = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_time = nullptr;
    QPushButton* m_browse = nullptr;
};

} // namespace kalvio
