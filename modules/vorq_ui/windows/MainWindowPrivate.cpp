#include "MainWindowPrivate.h"

namespace vorq {

MainWindowPrivate::MainWindowPrivate() = default;

void MainWindowPrivate::init() {}

} // namespace vorq
