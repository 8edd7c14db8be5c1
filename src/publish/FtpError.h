#pragma once

#include <QString>

namespace kalvio {

// Why the last FTP operation failed.
struct FtpError {
    enum class Kind {
        None,          // no failure recorded
        ServerRefused, // the server answered with a refusal (a 4xx or 5xx reply)
        TimedOut,      // the server did not answer in time
        Failed,        // anything else: no connection, lost connection, local file, TLS ...
        Cancelled,     // the author stopped it
    };
    Kind kind = Kind::None;
    QString label;   // the operation that failed, e.g. "FtpSetCurrentDirectory"
    int code = 0;    // the transfer library's result code
    QString message; // the transfer library's description of that code
    int replyCode = 0; // the refusing reply's code (ServerRefused)
    QString reply;     // the refusing reply as the server sent it, code included; lines joined by "\n"
    bool connectionLost = false; // the connection is gone or stuck: later operations will fail too

    bool operator==(const FtpError&) const = default;
};

// The text GetLastErrorMessage gives: the server's reply alone when the server refused,
// otherwise label + " error code: " + code + " Message: " + message.
QString ftpErrorText(const FtpError& error);

// The report of a failed test or browser connection, headed by `label`: "The request has timed
// out." for a time-out; label + " Extd Err: " + reply code + " " + the reply's words when the
// server refused; otherwise the ftpErrorText form under `label`.
QString internetErrorText(const FtpError& error, const QString& label);

// Told once a login to `server` went over a connection without encryption: the password and
// the files crossed the network in clear text.
QString ftpClearTextNotice(const QString& server);

} // namespace kalvio
