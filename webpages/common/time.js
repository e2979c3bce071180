'use strict';
// Times as the merchant's clock shows them, whatever the machine's zone: the same zone
// the desktop's windows show (its TextUtils::merchantZone), so that a message reads the
// same hour in the chat as in the session list.
(function () {
    const ZONE = 'Asia/Shanghai';
    const parts = new Intl.DateTimeFormat('en-GB', {
        timeZone: ZONE, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit',
        hour: '2-digit', minute: '2-digit', second: '2-digit',
    });

    // The fields of the instant on the merchant's clock, as two-digit texts (the year four).
    function fields(ms) {
        const out = {};
        for (const part of parts.formatToParts(new Date(Number(ms) || 0)))
            out[part.type] = part.value;
        // Some engines write the first hour of the day as 24 even in the 23-hour cycle.
        if (out.hour === '24')
            out.hour = '00';
        return out;
    }

    window.Workbench = window.Workbench || {};
    window.Workbench.Time = {
        zone: ZONE,
        // "2026-03-02"
        dayOf(ms) {
            const f = fields(ms);
            return f.year + '-' + f.month + '-' + f.day;
        },
        // "09:30"
        timeOf(ms) {
            const f = fields(ms);
            return f.hour + ':' + f.minute;
        },
        // "2026-03-02 09:30:05"
        dateTimeOf(ms) {
            const f = fields(ms);
            return f.year + '-' + f.month + '-' + f.day + ' ' + f.hour + ':' + f.minute + ':' + f.second;
        },
    };
})();
