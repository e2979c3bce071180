#include "MainWebContainer.h"

namespace vorq {

MainWebContainer::MainWebContainer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWebContainer"));
}

void MainWebContainer::init() {}

} // namespace vorq
