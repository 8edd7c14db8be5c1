/*
 * Turns a recorded FtpError into the text shown to the author. ftpErrorText gives the plain form
 * and prefers the server's own reply; internetErrorText chooses a form by kind and otherwise falls
 * back on ftpErrorText under a new label; ftpClearTextNotice words the warning after a login
 * without encryption.
 */
#include "publish/FtpError.h"

#include "publish/FtpProtocol.h"

namespace kalvio {

QString ftpErrorText(const FtpError& error)
{
    if (error.kind == FtpError::Kind::None)
        return {};
    // A refusal with no reply text falls through to the generic form.
    if (error.kind == FtpError::Kind::ServerRefused && !error.reply.isEmpty())
        return error.reply;
    return error.label + QStringLiteral(" error code: ") + QString::number(error.code) + QStringLiteral(" Message: ")
        + error.message;
}

QString internetErrorText(const FtpError& error, const QString& label)
{
    switch (error.kind) {
    case FtpError::Kind::None:
        return {};
    case FtpError::Kind::TimedOut:
        return QStringLiteral("The request has timed out.");
    case FtpError::Kind::ServerRefused:
        // Only the words of the reply are added after its code, through ftpReplyWords.
        if (!error.reply.isEmpty())
            return label + QStringLiteral(" Extd Err: ") + QString::number(error.replyCode) + QLatin1Char(' ')
                + ftpReplyWords(error.reply);
        break;
    case FtpError::Kind::Failed:
    case FtpError::Kind::Cancelled:
        break;
    }
    // The kind is forced to Failed so that ftpErrorText cannot return the bare reply. A failure, a
    // cancellation or a refusal without reply text under label "Test" with code 7 and message "x"
    // reads "Test error code: 7 Message: x".
    FtpError relabelled = error;
    relabelled.label = label;
    relabelled.kind = FtpError::Kind::Failed;
    return ftpErrorText(relabelled);
}

QString ftpClearTextNotice(const QString& server)
{
    return QStringLiteral("The connection to %1 is not encrypted: the user name, the password and the files were "
                          "sent in clear text. Tick \"Require encryption (FTPS)\" to refuse servers without it.")
        .arg(server);
}

} // namespace kalvio
