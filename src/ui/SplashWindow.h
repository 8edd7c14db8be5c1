#pragma once

#include <QWidget>

class QLabel;

namespace kalvio {

// frmSplash: a borderless picture with the version label, centred on the screen. Any key closes it.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString& versionLabel, QWidget* parent = nullptr);
    QString versionText() const;

signals:
    void closedByKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_version;
};

} // namespace kalvio
