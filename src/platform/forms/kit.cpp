// The forms kit links Qt Widgets; its classes live in the files beside this one.
#include <QtWidgets/QWidget>
