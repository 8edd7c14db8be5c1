#pragma once

#include "resources/BatchImport.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kalvio {

// frmBatchImport ("Batch import"): a folder box with "&Browse", "OK" and "Cancel". OK adds every
// image, HTML page and Flash file of the folder as entries of the slide list and the tree.
class BatchImportDialog : public QDialog {
    Q_OBJECT
public:
    BatchImportDialog(Project& project, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* txtFilePath() const { return m_path; }
    BatchImportForm& form() { return m_form; }

    void cmdBrowse_Click();
    void cmdOK_Click();

private:
    BatchImportForm m_form;
    QLineEdit* m_path = nullptr;
};

} // namespace kalvio
