#include "window/application_setup.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace window {

bool installQtJapanese(QCoreApplication& application, const QString& directory) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), directory)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void prepareApplication(QApplication& application) {
    installQtJapanese(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace window
