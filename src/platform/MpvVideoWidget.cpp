/*
 * Draws an MpvPlayer's video in a Qt OpenGL widget through libmpv's render API. initializeGL
 * creates the render context on the widget's GL context and tells the player that video may now be
 * decoded. libmpv's update callback arrives on a libmpv thread and is turned into a queued call,
 * so the repaint is scheduled on the widget's own thread. paintGL then renders into the widget's
 * framebuffer. The destructor detaches the player first and then frees the context while the GL
 * context is current.
 */
#include "platform/MpvVideoWidget.h"

#include "platform/MpvPlayer.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

Q_LOGGING_CATEGORY(lcMpvVideo, "kalvio.mpv.video")

namespace kalvio {

namespace {

void* procAddress(void*, const char* name)
{
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}

} // namespace

MpvVideoWidget::MpvVideoWidget(MpvPlayer& player, QWidget* parent)
    : QOpenGLWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("MpvVideo"));
}

MpvVideoWidget::~MpvVideoWidget()
{
    // The player goes back to sound only before the context disappears, and libmpv's GL resources
    // are freed with this widget's GL context made current.
    if (m_context) {
        m_player.renderContextDetached();
        makeCurrent();
        mpv_render_context_free(m_context);
        m_context = nullptr;
        doneCurrent();
    }
}

void MpvVideoWidget::onUpdate(void* context)
{
    // Called on a thread of libmpv whenever a new frame is due.
    QMetaObject::invokeMethod(static_cast<MpvVideoWidget*>(context), "frameReady", Qt::QueuedConnection);
}

void MpvVideoWidget::frameReady()
{
    update();
}

void MpvVideoWidget::initializeGL()
{
    // An invalid player has no handle to render from, and an existing context is kept, so a
    // context is created at most once.
    if (!m_player.isValid() || m_context)
        return;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_create(&m_context, m_player.handle(), params);
    // After a failure m_context stays null, so paintGL only clears to black and the player is
    // never told that a context is attached.
    if (rc < 0) {
        qCWarning(lcMpvVideo) << "no video output:" << mpv_error_string(rc);
        m_context = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_context, onUpdate, this);
    m_player.renderContextAttached();
}

void MpvVideoWidget::paintGL()
{
    if (!m_context) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The framebuffer is sized in device pixels: for example, an 800x600 widget at ratio 2 renders
    // into 1600x1200.
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio), 0};
    int flip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
}

} // namespace kalvio
