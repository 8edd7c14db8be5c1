#pragma once

#include "templates/TemplateGeometry.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace kalvio {

class Project;
class Prompter;

// What the picker shows of one template: its preview picture (ImgTemplate) with the folder name
// below it (lblPic), and the frame (Imgbg) that marks the selection.
struct TemplateThumbnail {
    QString caption;      // the folder name
    QString picturePath;  // <template folder>/preview.jpg
    bool visible = false; // picture and caption
    bool frameVisible = false;
};

// The template library and the picker's state: which templates of the project's player family
// lie in the program's TemplateLib folder, which one is selected, what the picker shows for the
// scroll value and scale, and the text of the "Template Description" box. The selection itself
// (strCurTemplate, udtProjectPaths_.strTemplateDir, udtTemplateInfo_) lives in the Project.
class TemplateLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTemplates = 51;

    TemplateLibrary(Project& project, Prompter& prompter, QString programDir, QObject* parent = nullptr);

    // <program folder>/TemplateLib
    QString libraryFolder() const;
    // <program folder>/TemplateLib/<name>
    QString templateFolder(const QString& name) const;

    const QStringList& astrTemplateDirs() const { return m_dirs; }
    qint16 intTemplateCount() const { return static_cast<qint16>(m_dirs.size()); }
    qint16 intTemplateIndex() const { return m_index; }
    void setTemplateIndex(qint16 index) { m_index = index; }
    float sngTemplateScale() const { return m_scale; }
    // Takes effect with the next rebuild of the thumbnails.
    void setTemplateScale(float scale) { m_scale = scale; }
    // Position of a folder name (exact case) in the library; -1 when it is not there.
    int indexOfTemplate(const QString& name) const { return static_cast<int>(m_dirs.indexOf(name)); }

    // The scroll bar FlatScrollBar1: minimum 0, value = the left visible template.
    int scrollValue() const { return m_scrollValue; }
    int scrollMaximum() const { return TemplateScrollMaximum(intTemplateCount()); }

    const std::vector<TemplateThumbnail>& thumbnails() const { return m_thumbs; }
    ThumbnailGeometry thumbnailGeometry(int index) const
    {
        return TemplateThumbnailGeometry(index, m_scrollValue, m_scale);
    }
    // The text of the description box txtTemplate.
    QString txtTemplate() const { return m_description; }

    // Start-up: the first template index is 0, then the library is loaded.
    void startUp();
    // Scans the library, builds the thumbnails, makes the first choice while none is made, shows
    // the selection and describes it.
    void LoadTemplateLibrary();
    // Describes template `index`: from the selected folder's details.xml when it has one, else
    // from details.txt of the template at the index. An unreadable details.txt leaves the box
    // empty; one the file system refuses to open is reported with the "Write File" warning.
    void SelectTemplate(int index);
    // Reads the descriptor of the selected folder and shows its summary.
    void ShowTemplateDescriptor();
    // Drops the thumbnails and scans the library again (player switch, new scale). The selection
    // stays.
    void UnLoadTemplate();
    void rebuild() { UnLoadTemplate(); }

    void HideTemplateThumbnail(int index);
    void ShowTemplateThumbnail(int index);
    // Shows the templates at the scroll value and the one after it, hides the others.
    void redraw();
    // Shows the frame of the selected template when it is in view; every other frame is hidden.
    void showSelectionFrame();
    // Moves the scroll value so that `index` is in view (the first shown, or the last position
    // for the last template).
    void scrollTo(int index);

    // The scroll bar moved to `value` (also the end of a drag).
    void FlatScrollBar1_Change(int value);
    // The scroll box is being dragged to `value`: no frame shows until the drag ends.
    void FlatScrollBar1_Scroll(int value);
    // The author clicked the picture of template `index`.
    void ImgTemplate_Click(int index);

signals:
    // The set of thumbnails was built anew (pictures and captions may differ).
    void thumbnailsRebuilt();
    // Visibility, frames, scroll value or scroll range changed.
    void viewChanged();
    void descriptionChanged(const QString& text);

private:
    void scan();
    void LoadTemplateThumbnail(int index);
    void setScrollValue(int value);
    void applyVisibility();
    void applyFrame();
    void setDescription(const QString& text);
    bool inView(int index) const;

    Project& m_project;
    Prompter& m_prompter;
    QString m_programDir;
    QStringList m_dirs;
    qint16 m_index = 0;
    float m_scale = 1.0f;
    int m_scrollValue = 0;
    std::vector<TemplateThumbnail> m_thumbs;
    QString m_description;
};

} // namespace kalvio
