#pragma once

#include "projectfile/WelcomeController.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kalvio {

// frmLoadProject: offered at start-up to open a recent project or keep the new blank one.
class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    WelcomeDialog(Project& project, SettingsStore& settings, ProjectFileServices& files, QWidget* parent = nullptr);

    QRadioButton* optBlank() const { return m_optBlank; }
    QRadioButton* optExisting() const { return m_optExisting; }
    QTreeWidget* lvwRecent() const { return m_list; }
    QCheckBox* chkStart() const { return m_chkStart; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    // Centres the dialog on its parent and runs it modally.
    int exec() override;

private:
    WelcomeController::Choice choice() const;
    void onOk();
    void onDoubleClick(QTreeWidgetItem* item);

    WelcomeController m_controller;
    QRadioButton* m_optBlank = nullptr;
    QRadioButton* m_optExisting = nullptr;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_chkStart = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kalvio
