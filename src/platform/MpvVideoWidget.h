#pragma once

#include <QOpenGLWidget>

struct mpv_render_context;

namespace kalvio {

class MpvPlayer;

// Draws the frames of an MpvPlayer (made with VideoOutput::Render) through libmpv's render API.
// Must be destroyed before the player.
class MpvVideoWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MpvVideoWidget(MpvPlayer& player, QWidget* parent = nullptr);
    ~MpvVideoWidget() override;

    bool hasRenderContext() const { return m_context != nullptr; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    Q_INVOKABLE void frameReady();
    static void onUpdate(void* context);

    MpvPlayer& m_player;
    mpv_render_context* m_context = nullptr;
};

} // namespace kalvio
