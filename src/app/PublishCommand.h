#pragma once

#include <QString>
#include <QStringList>

namespace kalvio {

struct PublishCommandOptions {
    QString projectPath;
    QString dest;        // a local folder: publish there by the local route; "" for the project's settings
    bool yes = false;    // answer the questions Yes (and No to previewing the publication)
    QString programDir;  // holds shares/ and TemplateLib/
    QStringList trustedHostKeys; // SFTP host keys ("SHA256:...") accepted though known_hosts lacks them
};

// `kalvio publish PROJECT.nct [--dest DIR] [--yes] [--trust-host-key SHA256:...]`: publishes the project with its settings, the
// messages on standard error, a progress line while files are copied or sent when standard error
// is a terminal. Returns 0 when the publication finished without problems, 1 when it was refused,
// needed an answer that --yes was not there to give, or did not finish cleanly. An SFTP server whose
// host key known_hosts does not hold is refused (--yes does not trust it), with its fingerprint
// and how to trust it, unless --trust-host-key names that fingerprint.
int runPublishCommand(const PublishCommandOptions& options);

} // namespace kalvio
