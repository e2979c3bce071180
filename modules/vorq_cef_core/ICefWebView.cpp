#include "ICefWebView.h"

ICefWebViewDelegate::~ICefWebViewDelegate() = default;

ICefWebView::ICefWebView(QWidget* parent)
    : QWidget(parent)
{
}

ICefWebView::~ICefWebView() = default;
