// Where a publication may go and what of the template it carries: no destination that the
// publication would be copied into again, no file from outside the template through a link.
#include "publish/PublishController.h"

#include "PublishTestKit.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kalvio;
using namespace kalvio::publishtest;

namespace {

// Each refused destination must end the publication with one message naming the reason, and
// nothing may be written into the template. The cases include a folder that does not exist yet, a
// path through a link, and a path with a trailing slash.
TEST(PublishDestination, FoldersThePublicationWouldLandInItselfAreRefused)
{
    PublishFixture f;
    const QString deck = f.path("decks/talk.pptx");
    PublishFixture::put(deck, "deck");
    // The project points at a deck under decks/, so the deck's folder becomes one of the refused
    // destinations.
    f.project.udtProjectPaths_.strPptFile = deck;
    // tmpl-link leads to the template folder, so "tmpl-link/site" only looks outside it until the
    // link is resolved.
    ASSERT_EQ(::symlink(QFile::encodeName(f.templateDir).constData(), QFile::encodeName(f.path("tmpl-link")).constData()), 0);
    // Taken before any attempt, so the check after the loop shows that no refused publication
    // wrote into the template.
    const QStringList templateBefore = entriesBelow(f.templateDir);

    // The fields are the label shown by SCOPED_TRACE, the destination put into the panel, and a
    // part that the refusal message must contain.
    const struct {
        const char* what;
        QString destination;
        const char* says;
    } refused[] = {
        {"the template's own folder", f.templateDir, "is the template's folder or lies inside it"},
        {"a folder inside it, not made yet", f.templateDir + "/web/web", "is the template's folder or lies inside it"},
        {"the template reached through a link", f.path("tmpl-link/site"), "is the template's folder or lies inside it"},
        {"the media's folder", f.path("content"), "holds the project's video or audio file"},
        {"the deck's folder", f.path("decks/"), "holds the project's PowerPoint file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that the single expected message belongs to this destination
        // alone.
        f.prompter.messages.clear();
        f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = c.destination; });
        // Each case gets a new controller that reads the panel value just set.
        PublishController controller(f.project, f.services());
        EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Ended);
        // Exactly one message: the refusal comes before anything else is said or done.
        ASSERT_EQ(f.prompter.messages.size(), 1);
        EXPECT_TRUE(f.prompter.messages[0].contains(c.says)) << f.prompter.messages[0].toStdString();
        EXPECT_TRUE(f.prompter.messages[0].endsWith("Please choose another destination folder."));
    }
    // The template's entries are the same after all five refusals, hidden ones and folders
    // included.
    EXPECT_EQ(entriesBelow(f.templateDir), templateBefore);
    // The refused destination through the link was never created, which would have put a "site"
    // folder inside the template.
    EXPECT_FALSE(QFileInfo::exists(f.path("tmpl-link/site")));

    // The template lying where the publication writes its pages.
    EXPECT_FALSE(PublishController::destinationRefusal(f.path("site"), f.path("site/web/Plain"), QString(), QString())
                     .isEmpty());
    // Beside or below the sources is fine.
    for (const QString& fine : {f.path("content/site"), f.path("program/TemplateLib"), f.path("out")})
        EXPECT_EQ(PublishController::destinationRefusal(fine, f.templateDir, f.media, deck), QString()) << fine.toStdString();
}

// A template can come from anyone: a link inside it is published only as what it leads to inside
// the template; the others are left out and named at the end.
TEST(PublishDestination, TemplateLinksArePublishedOnlyWhenTheyStayInsideTheTemplate)
{
    PublishFixture f;
    // This file lies outside the template; its bytes must not turn up anywhere in the publication.
    const QString secret = f.path("secret.txt");
    PublishFixture::put(secret, "the password file");
    // ASSERT inside the lambda returns only from the lambda, so a failed link is reported and the
    // test goes on.
    auto link = [](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0)
            << name.toStdString();
    };
    link(secret, f.templateDir + "/notes.txt");
    // Resolved from Plain/images, the four ".." steps climb to Plain, TemplateLib, program and
    // then the temporary root, where secret.txt lies.
    link("../../../../secret.txt", f.templateDir + "/images/relative.txt");
    // The link target is inside the template, so it is published as a plain copy of theme.css.
    link(f.templateDir + "/theme.css", f.templateDir + "/alias.css");
    // This link to a folder inside the template is published as that folder's contents.
    link("images", f.templateDir + "/pictures");
    // "." points back at the template root, so following it would never end; it is left out.
    link(".", f.templateDir + "/loop");
    // The target does not exist, so there is nothing to publish and the link is named among the
    // problems.
    link("no-such-file", f.templateDir + "/dangling.css");
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });

    PublishController controller(f.project, f.services());
    // The skipped links make the result "with problems" rather than a plain success.
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::PublishedWithProblems);

    EXPECT_FALSE(QFileInfo::exists(dest + "/web/notes.txt"));
    EXPECT_FALSE(QFileInfo::exists(dest + "/web/images/relative.txt"));
    EXPECT_FALSE(QFileInfo::exists(dest + "/web/loop"));
    EXPECT_FALSE(QFileInfo::exists(dest + "/web/dangling.css"));
    EXPECT_EQ(test::readFile(dest + "/web/alias.css"), "body{}");
    // The copy is a regular file, not a link that would still lead back into the template.
    EXPECT_FALSE(QFileInfo(dest + "/web/alias.css").isSymLink());
    EXPECT_EQ(hashOf(dest + "/web/pictures/bar.png"), hashOf(f.templateDir + "/images/bar.png"));
    // Checks the secret's bytes by content rather than by name, so they cannot appear under any
    // renamed path either.
    for (const auto& [name, hash] : snapshot(dest).asKeyValueRange())
        EXPECT_NE(hash, hashOf(secret)) << name.toStdString();

    ASSERT_FALSE(f.prompter.messages.isEmpty());
    const QString end = f.prompter.messages.last();
    EXPECT_TRUE(end.startsWith(PublishController::incompleteText())) << end.toStdString();
    // Skipped items are named by their path relative to the destination.
    for (const char* name : {"web/notes.txt", "web/images/relative.txt", "web/loop", "web/dangling.css"})
        EXPECT_TRUE(end.contains(name)) << name << " in: " << end.toStdString();
    // A link kept as a copy is not reported as a problem.
    EXPECT_FALSE(end.contains("alias.css"));
    EXPECT_FALSE(f.prompter.messages.join('|').contains("Publication finished!"));
}

} // namespace
