#pragma once

#include <QString>
#include <QUrl>

namespace kalvio {

// Setting (section "Settings") holding the address of the page where more templates are offered.
inline constexpr const char* kTemplatePageSetting = "TemplatePage";
inline constexpr const char* kDefaultTemplatePage = "https://www.tessaran.com/kalvio/templates/";

// The address "&Get More Templates" opens: the setting's text when it is an http or https
// address, the maker's page otherwise. Other kinds of address are refused because the browser
// launcher would open local files and programs as readily as web pages.
QUrl TemplatePageUrl(const QString& settingText);

} // namespace kalvio
