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

    // A list's lines name the day and the minute of each of its messages, and a list is
    // drawn anew at every change: each minute is formatted once. The zone's offsets are
    // whole hours since 1901, so every instant of a minute shows the same minute.
    const minutes = new Map();
    function minuteFields(ms) {
        const at = Number(ms) || 0;
        if (at < 0)
            return fields(at);
        const minute = Math.floor(at / 60000);
        let found = minutes.get(minute);
        if (!found) {
            if (minutes.size >= 4096)
                minutes.clear();
            found = fields(minute * 60000);
            minutes.set(minute, found);
        }
        return found;
    }

    window.Workbench = window.Workbench || {};
    window.Workbench.Time = {
        zone: ZONE,
        // "2026-03-02"
        dayOf(ms) {
            const f = minuteFields(ms);
            return f.year + '-' + f.month + '-' + f.day;
        },
        // "09:30"
        timeOf(ms) {
            const f = minuteFields(ms);
            return f.hour + ':' + f.minute;
        },
        // "2026-03-02 09:30:05"
        dateTimeOf(ms) {
            const f = fields(ms);
            return f.year + '-' + f.month + '-' + f.day + ' ' + f.hour + ':' + f.minute + ':' + f.second;
        },
    };
})();
