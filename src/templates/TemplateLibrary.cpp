#include "templates/TemplateLibrary.h"

#include "model/Project.h"
#include "templates/TemplateDescriptor.h"
#include "undo/ProjectHistory.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QLoggingCategory>

#include <algorithm>

namespace kalvio {

Q_LOGGING_CATEGORY(lcTemplates, "kalvio.templates", QtInfoMsg)

namespace {

const QString kLockedText = QStringLiteral(
    "The HTML file you are trying to overwrite is currently opened in another application.  Please make sure "
    "that the file  is not currently open in an Internet Browser or HTML editor.");

// Templates whose folder name starts with "rm" (any case) serve Real Media projects, all others
// Windows Media projects.
bool servesRealMedia(const QString& name)
{
    return name.left(2).toLower() == QLatin1String("rm");
}

} // namespace

TemplateLibrary::TemplateLibrary(Project& project, Prompter& prompter, QString programDir, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_programDir(std::move(programDir))
{
    // An undone or redone choice of template: the picker frames the template the project holds.
    connect(&ProjectHistory::of(project), &ProjectHistory::restored, this,
            [this](const ProjectState& from, const ProjectState& to) {
                if (from.strCurTemplate == to.strCurTemplate)
                    return;
                for (int i = 0; i < intTemplateCount(); ++i) {
                    if (templateFolder(m_dirs.at(i)) == to.strCurTemplate) {
                        m_index = static_cast<qint16>(i);
                        showSelectionFrame();
                        SelectTemplate(i);
                        return;
                    }
                }
            });
}

QString TemplateLibrary::libraryFolder() const
{
    return m_programDir + QStringLiteral("/TemplateLib");
}

QString TemplateLibrary::templateFolder(const QString& name) const
{
    return libraryFolder() + QLatin1Char('/') + name;
}

void TemplateLibrary::startUp()
{
    // The window's load empties the template folder first, so the first choice is made here even
    // when a layout pass has already scanned the library.
    m_index = 0;
    m_project.strCurTemplate.clear();
    m_project.udtProjectPaths_.strTemplateDir.clear();
    LoadTemplateLibrary();
}

void TemplateLibrary::scan()
{
    m_dirs.clear();
    const bool realMedia = !m_project.blnWindowsMedia;
    // The directory's own order, as the file system hands it out: the first 51 found are offered.
    QDirIterator it(libraryFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && m_dirs.size() < kMaxTemplates) {
        it.next();
        const QString name = it.fileName();
        if (!it.fileInfo().isDir())
            continue;
        const QString folder = templateFolder(name);
        if (!FileExists(folder + QStringLiteral("/preview.jpg")))
            continue;
        if (!FileExists(folder + QStringLiteral("/details.txt")) && !FileExists(folder + QStringLiteral("/details.xml")))
            continue;
        if (servesRealMedia(name) != realMedia)
            continue;
        m_dirs.append(name);
    }
    qCDebug(lcTemplates) << "templates found:" << m_dirs.size() << "in" << libraryFolder();
}

void TemplateLibrary::LoadTemplateThumbnail(int index)
{
    TemplateThumbnail& t = m_thumbs.at(static_cast<size_t>(index));
    t.caption = m_dirs.at(index);
    t.picturePath = templateFolder(t.caption) + QStringLiteral("/preview.jpg");
    t.visible = false;
    t.frameVisible = false;
}

void TemplateLibrary::LoadTemplateLibrary()
{
    scan();
    const int count = intTemplateCount();
    m_thumbs.assign(static_cast<size_t>(count), TemplateThumbnail{});
    for (int i = 0; i < count; ++i)
        LoadTemplateThumbnail(i);
    // A shorter library narrows the scroll range; the value stays inside it.
    setScrollValue(m_scrollValue);

    // The first choice is made once: while no template is selected. An empty library selects
    // nothing rather than the library folder itself.
    if (m_project.strCurTemplate.isEmpty() && count > 0) {
        for (int i = 0; i < count; ++i) {
            if (m_dirs.at(i).contains(QLatin1String("default"), Qt::CaseSensitive)) {
                m_index = static_cast<qint16>(i);
                break;
            }
        }
        if (m_index < 0 || m_index >= count)
            m_index = 0;
        setScrollValue(TemplateScrollValueFor(m_index, count));
        m_project.strCurTemplate = templateFolder(m_dirs.at(m_index));
    }

    applyVisibility();
    applyFrame();
    emit thumbnailsRebuilt();

    SelectTemplate(m_index);
    m_project.udtProjectPaths_.strTemplateDir = m_project.strCurTemplate;
}

void TemplateLibrary::SelectTemplate(int index)
{
    ClearTemplateInfo(m_project.udtTemplateInfo_);
    const QString current = m_project.strCurTemplate;
    if (!current.isEmpty() && FileExists(current + QStringLiteral("/details.xml"))) {
        ShowTemplateDescriptor();
        return;
    }
    if (index < 0 || index >= intTemplateCount()) {
        setDescription(QString());
        return;
    }
    const DescriptionText read = ReadDescriptionText(templateFolder(m_dirs.at(index)) + QStringLiteral("/details.txt"));
    // A failed read never leaves the description of another template in the box.
    setDescription(read.text);
    if (read.status == DescriptionText::Status::AccessDenied)
        m_prompter.message(kLockedText, PromptButtons::Ok, PromptIcon::Warning, QStringLiteral("Write File"));
}

void TemplateLibrary::ShowTemplateDescriptor()
{
    ReadTemplateDescriptor(m_project.strCurTemplate, m_project.udtTemplateInfo_);
    setDescription(TemplateSummary(m_project.udtTemplateInfo_));
}

void TemplateLibrary::UnLoadTemplate()
{
    m_thumbs.clear();
    m_dirs.clear();
    LoadTemplateLibrary();
}

void TemplateLibrary::HideTemplateThumbnail(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_thumbs.size())
        return;
    TemplateThumbnail& t = m_thumbs[static_cast<size_t>(index)];
    t.visible = false;
    t.frameVisible = false;
    emit viewChanged();
}

void TemplateLibrary::ShowTemplateThumbnail(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_thumbs.size())
        return;
    TemplateThumbnail& t = m_thumbs[static_cast<size_t>(index)];
    t.visible = true;
    t.frameVisible = false;
    emit viewChanged();
}

void TemplateLibrary::applyVisibility()
{
    for (size_t i = 0; i < m_thumbs.size(); ++i) {
        m_thumbs[i].visible = inView(static_cast<int>(i));
        m_thumbs[i].frameVisible = false;
    }
}

void TemplateLibrary::applyFrame()
{
    // A frame is shown only behind a visible picture: one left over at an old position would mark
    // the wrong template.
    for (size_t i = 0; i < m_thumbs.size(); ++i)
        m_thumbs[i].frameVisible = static_cast<int>(i) == m_index && m_thumbs[i].visible;
}

void TemplateLibrary::redraw()
{
    applyVisibility();
    emit viewChanged();
}

void TemplateLibrary::showSelectionFrame()
{
    applyFrame();
    emit viewChanged();
}

void TemplateLibrary::scrollTo(int index)
{
    setScrollValue(TemplateScrollValueFor(index, intTemplateCount()));
    emit viewChanged();
}

void TemplateLibrary::FlatScrollBar1_Change(int value)
{
    setScrollValue(value);
    applyVisibility();
    applyFrame();
    emit viewChanged();
}

void TemplateLibrary::FlatScrollBar1_Scroll(int value)
{
    setScrollValue(value);
    redraw();
}

void TemplateLibrary::ImgTemplate_Click(int index)
{
    if (index < 0 || index >= intTemplateCount())
        return;
    const EditStep step(m_project, QStringLiteral("Choose Template"));
    m_project.strCurTemplate = templateFolder(m_dirs.at(index));
    m_index = static_cast<qint16>(index);
    showSelectionFrame();
    m_project.udtProjectPaths_.strTemplateDir = m_project.strCurTemplate;
    SelectTemplate(index);
    m_project.setModified(true);
}

void TemplateLibrary::setScrollValue(int value)
{
    m_scrollValue = std::clamp(value, 0, scrollMaximum());
}

void TemplateLibrary::setDescription(const QString& text)
{
    m_description = text;
    emit descriptionChanged(text);
}

bool TemplateLibrary::inView(int index) const
{
    return index >= m_scrollValue && index <= m_scrollValue + 1;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_TemplateLibrary.cpp"
