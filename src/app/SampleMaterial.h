#pragma once

#include "util/Task.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace kalvio {

// What the sample presentation is made of: a short video, a deck of titled slides with rehearsed
// timings, a picture and a web address, each synchronized at its own moment of the video.
struct SampleContent {
    struct Slide {
        QString title;
        QStringList points;
        int advanceSeconds = 5; // the slide's rehearsed timing
    };
    QVector<Slide> slides;
    int videoSeconds = 36;
    QString pictureTitle;     // the picture's file name (without ".png") and thus its topic
    QStringList pictureLines; // what the picture says below its title
    int pictureSeconds = 25;
    QString address;
    int addressSeconds = 30;
    QString title;
    QString presenter;
    QString intro;
    QString templateName;

    // The tour of Kalvio a newcomer sees.
    static SampleContent tour();
};

// The files the material task wrote, by their final names inside its folder.
struct SampleFiles {
    QString video;
    QString deck;
    QString picture;
};

// The deck as a flat OpenDocument presentation: each slide's title in its title placeholder, its
// points in the outline placeholder, its timing as an automatic advance.
QByteArray SampleDeckXml(const SampleContent& content);

// Writes the material of the sample into an existing, empty folder: the video by ffmpeg, the
// deck by LibreOffice (flat presentation converted to .pptx in a profile of its own) and the
// picture painted here. Fails with the reason when a program is missing or a step fails; what was
// written by then is left in the folder for the caller to remove. Runs off the user-interface
// thread (the picture is painted on a QImage).
class SampleMaterialTask : public Task {
public:
    SampleMaterialTask(SampleContent content, QString folder);
    QString title() const override;
    TaskResult run(TaskContext& context) override;

    const SampleFiles& files() const { return m_files; }

    // File names inside the folder.
    static QString videoName();
    static QString deckName();

private:
    SampleContent m_content;
    QString m_folder;
    SampleFiles m_files;
};

} // namespace kalvio
