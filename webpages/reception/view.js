'use strict';
// The view a page of the package is loaded for, read from its address before the bridge
// starts: the bridge names every request by it, and the desktop takes a request only
// from the view it expects.
(function () {
    const views = {materialSpace: 'material_space_browser'};
    const mode = new URLSearchParams(location.search).get('function') || '';
    if (Object.prototype.hasOwnProperty.call(views, mode)) {
        document.documentElement.dataset.mode = mode;
        document.documentElement.dataset.view = views[mode];
    }
})();
