// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/application_setup.hpp"

#include "window/fonts.hpp"
#include "window/panel_cache_style.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QStyle>
#include <QStyleFactory>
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
    // The window's face throughout: Qt lays out every new line edit in the application font
    // before it takes the window's, so the desktop's Western face would be loaded for nothing;
    // menus and tooltips take the message size.
    QApplication::setFont(windowDefaultFont());
    QApplication::setFont(messageFont(), "QMenu");
    QApplication::setFont(messageFont(), "QTipLabel");
    // The desktop's style (or the one chosen with -style), drawing each distinct box and button
    // panel once.
    QApplication::setStyle(
        new PanelCacheStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace window
