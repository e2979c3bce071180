// Injected into a view's page at document creation, before the page's own scripts. The
// engine tells readers its page's focus (the document when nothing in it has it) has the
// keyboard while the keyboard is in one of the program's own controls too: a reader would
// find the keyboard in two places at once. While the page has not the keyboard its focus
// rests on a node hidden from readers, and goes back to where it was when the keyboard
// comes. The top frame's alone: a frame cannot tell the keyboard leaving the page from the
// keyboard going to another of its frames, where a focus taken back would hold it.
(function () {
    'use strict';
    var focus = HTMLElement.prototype.focus;
    var blur = HTMLElement.prototype.blur;
    var hasFocus = Document.prototype.hasFocus;
    var addListener = window.addEventListener;
    var later = window.setTimeout;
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

    // Once the blur has settled: the keyboard may have gone into one of the page's frames.
    function awayIfLeft() {
        if (!hasFocus.call(document))
            away();
    }
    addListener.call(window, 'blur', function (event) {
        if (event.target === window)
            later.call(window, awayIfLeft, 0);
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
    // A page opens without the keyboard: its document would say it has it.
    addListener.call(document, 'DOMContentLoaded', awayIfLeft);
    addListener.call(window, 'load', awayIfLeft);
})();
