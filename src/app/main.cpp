// Tenavex: a teaching simulator of the pharmacokinetics of atracurium.
#include <QApplication>

#include "app/Startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return RunTenavex(application);
}
