#include "window/form1.hpp"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    window::Form1 form;
    form.show();
    return QApplication::exec();
}
