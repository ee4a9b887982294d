// Must not compile: neither the numerical core nor the renderers have widgets.
#include <QWidget>

int main() {
    QWidget widget;
    return 0;
}
