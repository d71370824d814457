#include "ui/dialog.h"

QCDialog* gRootDialog = nullptr;
