// Must not compile: the numerical core has no widgets.
#include <QWidget>

int main() {
    QWidget widget;
    return 0;
}
