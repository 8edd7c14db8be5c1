#pragma once

#include <QString>

namespace kalvio {

class TaskRunner;

// Help > "Open Sample Presentation": where the sample goes and how it is made there.

// The folder of the sample in `documents`: "Kalvio Sample" when it is free, empty or already holds
// the sample project; otherwise the first of "Kalvio Sample 2", "Kalvio Sample 3", ... that is.
QString SampleFolderIn(const QString& documents);

struct SampleMade {
    QString project; // the sample project's path; "" when none was made
    QString error;   // why not, for the author; "" when it was made or the author stopped it
};

// The sample project in the user's documents folder: an existing one is kept and returned as it
// stands; otherwise `executable sample FOLDER` makes it, as a task of `runner` whose progress the
// window shows. A stopped run leaves nothing of the sample behind.
SampleMade MakeSampleInDocuments(const QString& executable, TaskRunner& runner);

} // namespace kalvio
