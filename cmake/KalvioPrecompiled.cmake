# Precompiled headers: most of a translation unit's compile time goes to parsing Qt's headers (and
# GoogleTest's in the tests), the same few for every file. Each target precompiles the set its layer
# uses once; KALVIO_PCH=OFF builds without them (to check that every file includes what it uses).
option(KALVIO_PCH "Precompile the Qt, pugixml, GoogleTest and standard headers" ON)

set(KALVIO_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLoggingCategory> <QObject>
  <QPointer> <QString> <QStringList> <QTextStream> <QTimer> <QUrl> <QVariant> <QVector>
  <pugixml.hpp>)
set(KALVIO_PCH_WIDGETS
  <QAction> <QApplication> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)

# kalvio_precompile(TARGET LAYER [HEADERS...]): LAYER is core, widgets or test; a test target
# also precompiles the Qt printers every test sees first, and GoogleTest.
function(kalvio_precompile target layer)
  if(NOT KALVIO_PCH)
    return()
  endif()
  set(headers ${KALVIO_PCH_CORE})
  if(layer STREQUAL "widgets")
    list(APPEND headers ${KALVIO_PCH_WIDGETS})
  endif()
  list(APPEND headers ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
