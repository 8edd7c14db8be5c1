#pragma once

#include <QByteArray>

namespace kalvio {

class Project;

// The text `kalvio info` prints: exactly QJsonDocument(projectInfoJson(project)).toJson() in its
// indented form, written straight from the project. Building the JSON objects of a project of
// tens of thousands of items took longer than opening it.
QByteArray projectInfoText(const Project& project);

} // namespace kalvio
