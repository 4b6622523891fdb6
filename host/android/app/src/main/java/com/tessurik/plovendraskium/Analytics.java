package com.tessurik.plovendraskium;

/** The analytics service behind a small adapter; the tracking id is never logged. */
public final class Analytics {
    /** What an analytics service offers the host. */
    public interface Adapter {
        void startTracker(android.content.Context context, String trackingId);
    }

    private static volatile Adapter adapter = (context, id) -> { };

    private Analytics() {}

    /** Plugs in a real service (before the library starts). */
    public static void use(Adapter a) {
        adapter = a;
    }

    public static void setTrackerWithTrackingId(String trackingId) {
        adapter.startTracker(GameActivity.activity(), trackingId);
    }
}
