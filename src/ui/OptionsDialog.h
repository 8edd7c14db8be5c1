/*
 * Declares the options dialog, which exposes each control through a public pointer and reads the
 * user's choices out as an OptionsForm.
 */
#pragma once

#include "shell/OptionsController.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace kalvio {

// frmOptions: a thin view of OptionsController.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(OptionsController& controller, QWidget* parent = nullptr);

    OptionsForm form() const;

    QRadioButton* optNewPrj;
    QRadioButton* optDefaultPrj;
    QRadioButton* OptJpg;
    QRadioButton* OptGif;
    QRadioButton* OptPng;
    QRadioButton* OptHTML;
    QRadioButton* OptWM;
    QRadioButton* optRM;
    QCheckBox* chkPopWin;
    QCheckBox* chkAutoStart;
    QCheckBox* chkRehearseTiming;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void load();
    // The dialog holds only a reference to the controller, so the controller must outlive it.
    OptionsController& m_controller;
};

} // namespace kalvio
