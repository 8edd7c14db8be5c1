#include "projectfile/ProjectReset.h"

#include "model/Project.h"
#include "resources/SlideView.h"
#include "timeline/MediaPlayer.h"
#include "util/FileHelpers.h"

namespace kalvio {

void ResetProject(Project& project, const ResetServices& services)
{
    // The binary reader keeps no read position between files, so there is nothing to rewind.
    project.colSlideSyn.Clear();
    project.keptSyncRecords.clear();
    project.projectFileUnrecognised = false;
    project.slideList.clear();
    project.syncList.clear();
    project.markers.unloadAll();
    project.resourceTree.ResetResourceTree();
    project.setModified(true);

    project.infoBoxes.setValues({});

    project.publishPanel.OptWebNative_Click();
    project.udtWebPublish_ = {};
    project.udtMediaPublish_ = {};
    // The separate-place box, the anonymous boxes and the start time survive a reset.
    const bool separatePlace = project.publishPanel.values().chkVideoToAnothor;
    auto panel = project.publishPanel.values();
    const PublishPanelValues before = panel;
    project.publishPanel.loadFromRecords(project.udtWebPublish_, project.udtMediaPublish_);
    panel = project.publishPanel.values();
    panel.chkVideoToAnothor = separatePlace;
    panel.optWebFTP = false;
    panel.optMediaFTP = false;
    panel.strMediaSavePath.clear();
    panel.chkWebAnonymous = before.chkWebAnonymous;
    panel.chkVideoAnonymous = before.chkVideoAnonymous;
    panel.txtStartTime = before.txtStartTime;
    panel.strWebUrl = QStringLiteral("index.htm");
    project.publishPanel.setValues(panel);

    project.udtPresenterInfo_ = project.infoBoxes.values();

    const QString shares = services.programDir + QStringLiteral("/shares/");
    if (services.slideView) {
        services.slideView->blankPageViewer();
        const QString logo = shares + QStringLiteral("pptlogo.jpg");
        services.slideView->showPicture(FileExists(logo) ? logo : QString());
    }
    if (services.player)
        services.player->SetMPFile(shares + QStringLiteral("bg.jpg"));
    project.strMediaFile.clear();

    project.strProjectFile = Project::untitledFile();
    project.setCaption(Project::captionFor(Project::untitledFile()));
    // Nothing done to the project before can be undone into the next one.
    project.startAfresh();
    project.setModified(false);
}

} // namespace kalvio
