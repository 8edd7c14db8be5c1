/*
 * A frameless splash window that stays on top, has a fixed size and is centred on the primary
 * screen. It shows the version in a bold white label at the top right. Any key closes it and then
 * emits closedByKey. paintEvent draws the whole picture in proportion to the window size.
 */
#include "ui/SplashWindow.h"

#include "ui/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace kalvio {

SplashWindow::SplashWindow(const QString& versionLabel, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The size is given in twips and converted for this widget's screen.
    setFixedSize(twipsToPixels(7380, this), twipsToPixels(4890, this));
    m_version = new QLabel(versionLabel, this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    m_version->setStyleSheet(QStringLiteral("color: white;"));
    // The label is sized to its text first, so its width is known when it is placed 16 px from the
    // right edge and 12 px from the top.
    m_version->adjustSize();
    m_version->move(width() - m_version->width() - 16, 12);
    // With no primary screen, the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Without focus the window would never receive the key that closes it.
    setFocusPolicy(Qt::StrongFocus);
}

QString SplashWindow::versionText() const
{
    return m_version->text();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
    emit closedByKey();
}

// The splash picture is drawn rather than loaded, so it is sharp at any screen resolution.
void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect().topLeft(), rect().bottomRight());
    sky.setColorAt(0.0, QColor(0x1d, 0x3d, 0x6b));
    sky.setColorAt(1.0, QColor(0x0b, 0x87, 0x93));
    p.fillRect(rect(), sky);

    // A film strip beside three slides: the idea of the program in one picture.
    const int h = height();
    const int w = width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(w * 0.08, h * 0.52, w * 0.84, h * 0.10), 6, 6);
    p.setBrush(QColor(255, 255, 255, 230));
    // The slides start at 0.14, 0.40 and 0.66 of the width and are each 0.20 wide, which leaves
    // gaps of 0.06.
    for (int i = 0; i < 3; ++i) {
        const QRectF slide(w * (0.14 + i * 0.26), h * 0.30, w * 0.20, h * 0.18);
        p.drawRoundedRect(slide, 4, 4);
    }
    p.setBrush(QColor(0xff, 0xb3, 0x47));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(w * (0.24 + i * 0.26), h * 0.57), h * 0.025, h * 0.025);

    QFont title = font();
    // The title is 2.6 times the widget's own font size; the subtitle keeps that size.
    title.setPointSizeF(title.pointSizeF() * 2.6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.66, w, h * 0.16), Qt::AlignCenter, QStringLiteral("Kalvio"));
    QFont sub = font();
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(0, h * 0.82, w, h * 0.08), Qt::AlignCenter,
               QStringLiteral("Synchronized web presentations"));
}

} // namespace kalvio
