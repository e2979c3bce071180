/*
 * Compiles the instantiation that the header's extern template declaration keeps out of its users'
 * code.
 */
#include "vorq_media/FramelessBaseWidget.h"

template class vorq::FramelessWindow<vorq::BaseWidget>;
