/*
 * Builds template folders for tests under a temporary folder that gets a TemplateLib subfolder on
 * construction. addTemplate writes a preview picture, details.xml and details.txt as its Files
 * argument asks. Its one-argument form fills details.xml with completeDescriptor. directoryOrder
 * lists the library's entries as readdir returns them. MessageRecorder records each message box
 * and answers Ok.
 */
#include "support/TemplateLibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <dirent.h>

namespace kalvio::templatetest {

TemplateLibraryFixture::TemplateLibraryFixture()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("TemplateLib"));
}

QString TemplateLibraryFixture::addTemplate(const QString& name, const Files& files)
{
    const QString path = folder(name);
    QDir().mkpath(path);
    // The preview is a 68x55 image of one colour, saved as JPEG. An empty details string leaves
    // that file out, so incomplete templates can be built.
    if (files.preview) {
        QImage image(68, 55, QImage::Format_RGB32);
        image.fill(files.previewColor);
        image.save(path + QStringLiteral("/preview.jpg"), "JPG");
    }
    if (!files.detailsXml.isEmpty()) {
        QFile f(path + QStringLiteral("/details.xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write(files.detailsXml.toUtf8());
    }
    if (!files.detailsTxt.isEmpty()) {
        QFile f(path + QStringLiteral("/details.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write(files.detailsTxt);
    }
    return path;
}

QString TemplateLibraryFixture::addTemplate(const QString& name)
{
    Files files;
    files.detailsXml = completeDescriptor(name);
    return addTemplate(name, files);
}

QStringList TemplateLibraryFixture::directoryOrder() const
{
    QStringList names;
    const QByteArray native = QFile::encodeName(libraryDir());
    // Entries come in readdir's order, unsorted, with "." and ".." dropped. A folder that cannot
    // be opened yields an empty list.
    if (DIR* d = ::opendir(native.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString name = QFile::decodeName(e->d_name);
            if (name != QLatin1String(".") && name != QLatin1String(".."))
                names.append(name);
        }
        ::closedir(d);
    }
    return names;
}

QString completeDescriptor(const QString& name)
{
    // Every field holds a fixed value; only the template name varies, through %1.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<KalvioTemplate>\n"
               "  <TemplateName>%1</TemplateName>\n"
               "  <TemplateVersion>1.2</TemplateVersion>\n"
               "  <AudioVideo>\n"
               "    <VideoFormat>WMV</VideoFormat>\n"
               "    <HasVideo>yes</HasVideo>\n"
               "    <HasAudio>No</HasAudio>\n"
               "    <VideoWidth>320</VideoWidth>\n"
               "    <VideoHeight>240</VideoHeight>\n"
               "  </AudioVideo>\n"
               "  <Page>\n"
               "    <PageFormat>HTML-Frame</PageFormat>\n"
               "    <Resizeable>yes</Resizeable>\n"
               "    <PageWidth>800</PageWidth>\n"
               "    <PageHeight>600</PageHeight>\n"
               "    <HasTitle>yes</HasTitle>\n"
               "    <HasTreeMenu>no</HasTreeMenu>\n"
               "    <HasDescription>yes</HasDescription>\n"
               "    <HasLogo>yes</HasLogo>\n"
               "    <LogoWidth>120</LogoWidth>\n"
               "    <LogoHeight>60</LogoHeight>\n"
               "    <SlideWidth>480</SlideWidth>\n"
               "    <SlideHeight>360</SlideHeight>\n"
               "  </Page>\n"
               "</KalvioTemplate>\n")
        .arg(name);
}

// Every message is answered Ok whatever its buttons, and its text, icon and title are kept in
// order for the test to inspect.
PromptAnswer MessageRecorder::message(const QString& text, PromptButtons, PromptIcon icon, const QString& title)
{
    messages.append({text, icon, title});
    return PromptAnswer::Ok;
}

} // namespace kalvio::templatetest
