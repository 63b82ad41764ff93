// Precompiled headers for the window libraries.
#pragma once
#include "platform/windowlayer.h"
#ifdef __cplusplus
#include "pch_core.h"
#include <QtWidgets/QWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QComboBox>
#include <QtGui/QKeyEvent>
#endif
