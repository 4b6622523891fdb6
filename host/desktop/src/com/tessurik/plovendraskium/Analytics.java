package com.tessurik.plovendraskium;

/** The analytics service. The tracking id is kept, never printed. */
public final class Analytics {
    private static volatile String trackingId;

    private Analytics() {}

    public static void setTrackerWithTrackingId(String id) {
        trackingId = id;
        HostRecord.record("setTrackerWithTrackingId", "the tracker is registered (id of "
                + (id == null ? 0 : id.length()) + " characters)");
    }

    /** The id the library registered, or null. */
    public static String trackingId() {
        return trackingId;
    }
}
