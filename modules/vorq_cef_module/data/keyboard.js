// Injected into a view's page at document creation, before the page's own scripts. The
// engine tells readers its page's focus (the document when nothing in it has it) has the
// keyboard while the keyboard is in one of the program's own controls too: a reader would
// find the keyboard in two places at once. While the page has not the keyboard its focus
// rests on a node hidden from readers, and goes back to where it was when the keyboard
// comes, unless Tab or Shift+Tab brought it: the engine then puts the focus on the page's
// first or last stop itself, and the element left would be heard on the way. The view
// tells how the keyboard came (vorqKeyboardCame) as it comes, before or after the engine's
// focus reaches the page. The top frame's alone: a frame cannot tell the keyboard leaving
// the page from the keyboard going to another of its frames, where a focus taken back
// would hold it.
(function () {
    'use strict';
    var focus = HTMLElement.prototype.focus;
    var blur = HTMLElement.prototype.blur;
    var hasFocus = Document.prototype.hasFocus;
    var addListener = window.addEventListener;
    var later = window.setTimeout;
    var rest = null;
    var left = null;
    // Whether the keyboard came by Tab or Shift+Tab, as the view last told it; null once
    // taken.
    var byTab = null;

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
    // Once the page has the keyboard and the view has told how it came.
    function arrived() {
        if (byTab === null || !hasFocus.call(document))
            return;
        var tabbed = byTab;
        var back = left;
        byTab = null;
        left = null;
        // By Tab the engine takes the focus to the page's first or last stop; a click in the
        // page took it already.
        if (tabbed || !rest || document.activeElement !== rest)
            return;
        if (back && back.isConnected)
            focus.call(back, {preventScroll: true});
        else
            blur.call(rest);
    }
    addListener.call(window, 'focus', function (event) {
        if (event.target === window)
            arrived();
    });
    window.vorqKeyboardCame = function (tabbed) {
        byTab = !!tabbed;
        arrived();
    };
    // A page opens without the keyboard: its document would say it has it.
    addListener.call(document, 'DOMContentLoaded', awayIfLeft);
    addListener.call(window, 'load', awayIfLeft);
})();
