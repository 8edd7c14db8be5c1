/*
 * Turns the stored setting into the page to open, keeping only a valid http or https address with
 * a host.
 */
#include "templates/TemplatePageAddress.h"

namespace kalvio {

QUrl TemplatePageUrl(const QString& settingText)
{
    const QUrl url(settingText.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return QUrl(QString::fromLatin1(kDefaultTemplatePage));
}

} // namespace kalvio
