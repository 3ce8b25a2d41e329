// SPDX-License-Identifier: GPL-3.0-or-later
// The response window's real save dialog, as a user drives it: typed names are kept whole or
// refused, and opening, cancelling or using the dialog writes nothing behind the user's back.
// HOME and XDG_CONFIG_HOME point at folders of the test's own, made before the application
// starts, and must still be empty at the end.
#include "response/response_window.hpp"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Everything below a folder, however deep.
QStringList everythingIn(const QString& folder) {
    QStringList found;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        found << walk.next();
    }
    return found;
}

// Acts on the file dialog once it is open, as a user would.
void whenTheDialogOpens(const std::function<void(QFileDialog&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}

void typeAndAccept(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->setText(name);
    // As the Save button does.
    QMetaObject::invokeMethod(&dialog, "accept");
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  public:
    DialogsTest(QString home, QString config)
        : home_(std::move(home)), config_(std::move(config)) {}

  private:
    QString home_;
    QString config_;
    std::unique_ptr<response::ResponseWindow> window_;
    std::unique_ptr<QTemporaryDir> folder_;

    void clickSave() {
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("saveCsv")),
                          Qt::LeftButton);
    }

    QMessageBox* refusal() const {
        return window_->findChild<QMessageBox*>(QStringLiteral("nameRefused"));
    }

  private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        window_ = std::make_unique<response::ResponseWindow>(5, calc::LadderForm::T,
                                                             calc::DesignInputs{7.1, 50});
        window_->show();
    }

    void cleanup() {
        window_.reset();
        folder_.reset();
    }

    // Opening the dialog and cancelling it saves nothing and writes nothing.
    void cancellingWritesNothing() {
        whenTheDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
        clickSave();
        QCOMPARE(everythingIn(folder_->path()), QStringList());
    }

    // Qt's dialog reads `a "b" c.csv` as a list of names and would save under `b`; the window
    // refuses the name and says why, in Japanese, and nothing is written anywhere.
    void aNameWithDoubleQuotesIsRefused() {
        const QString typed = folder_->filePath(QStringLiteral("a \"b\" c.csv"));
        whenTheDialogOpens([typed](QFileDialog& dialog) { typeAndAccept(dialog, typed); });
        clickSave();
        QTRY_VERIFY(refusal() != nullptr && refusal()->isVisible());
        QVERIFY2(refusal()->text().contains(QStringLiteral("二重引用符")),
                 qPrintable(refusal()->text()));
        refusal()->close();
        QCOMPARE(everythingIn(folder_->path()), QStringList());
        QVERIFY(!QFileInfo::exists(QDir(home_).filePath(QStringLiteral("b"))));
    }

    // A plain name is saved under exactly that name.
    void aPlainNameIsSavedWhole() {
        const QString typed = folder_->filePath(QStringLiteral("lpf 5 (T).csv"));
        whenTheDialogOpens([typed](QFileDialog& dialog) { typeAndAccept(dialog, typed); });
        clickSave();
        QCOMPARE(everythingIn(folder_->path()), QStringList{typed});
    }

    // What every dialog above would have left behind: Qt's dialog history in QtProject.conf.
    void cleanupTestCase() {
        QCOMPARE(everythingIn(config_), QStringList());
        QCOMPARE(everythingIn(home_), QStringList());
    }
};

int main(int argc, char* argv[]) {
    // The folders exist before Qt looks for them, so that Qt would write there, and nowhere a
    // test must not touch.
    QTemporaryDir home;
    QTemporaryDir config;
    QTemporaryDir cache;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication application(argc, argv);
    DialogsTest test(home.path(), config.path());
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
