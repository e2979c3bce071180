// Injected into every frame of a view's page at document creation, before the page's own
// scripts. The engine tells readers its page's focus (the document when nothing in it has
// it) has the keyboard while the keyboard is in one of the program's own controls too: a
// reader would find the keyboard in two places at once. While the page has not the
// keyboard its focus rests on a node hidden from readers, and goes back to where it was
// when the keyboard comes.
(function () {
    'use strict';
    var focus = HTMLElement.prototype.focus;
    var blur = HTMLElement.prototype.blur;
    var hasFocus = Document.prototype.hasFocus;
    var addListener = window.addEventListener;
    var rest = null;
    var left = null;

    function away() {
        var root = document.body || document.documentElement;
        if (!root)
            return;
        if (!rest) {
            rest = document.createElement('span');
            rest.tabIndex = -1;
            rest.setAttribute('aria-hidden', 'true');
            // Out of the page's flow and of sight.
            rest.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;overflow:hidden;outline:none';
        }
        if (!rest.isConnected)
            root.appendChild(rest);
        var was = document.activeElement;
        if (was === rest)
            return;
        left = was && was !== document.body && was !== document.documentElement ? was : null;
        focus.call(rest, {preventScroll: true});
    }

    addListener.call(window, 'blur', function (event) {
        if (event.target === window)
            away();
    });
    addListener.call(window, 'focus', function (event) {
        if (event.target !== window || !rest || document.activeElement !== rest)
            return;
        var back = left;
        left = null;
        if (back && back.isConnected)
            focus.call(back, {preventScroll: true});
        else
            blur.call(rest);
    });
    // A page opens without the keyboard: its document would say it has it. (A sub-frame
    // keeps out of it: its focus would take the page's.)
    if (window.top === window) {
        var settle = function () {
            if (!hasFocus.call(document))
                away();
        };
        addListener.call(document, 'DOMContentLoaded', settle);
        addListener.call(window, 'load', settle);
    }
})();
