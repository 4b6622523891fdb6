package com.tessurik.plovendraskium;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What the library asked of the desktop host, in order. Every static method the
 * library calls records itself here and prints what a phone would do.
 */
public final class HostRecord {
    private static final List<String> CALLS = Collections.synchronizedList(new ArrayList<>());
    private static volatile boolean quiet = false;

    private HostRecord() {}

    static void record(String call, String whatHappens) {
        CALLS.add(call);
        if (!quiet) System.out.println("host: " + call + " -- " + whatHappens);
    }

    /** Every call so far ("showMore", "SaveImageAndroidJNI Image_Save.png", ...). */
    public static List<String> calls() {
        synchronized (CALLS) {
            return new ArrayList<>(CALLS);
        }
    }

    /** How many calls were exactly {@code call}. */
    public static int count(String call) {
        int n = 0;
        for (String c : calls()) if (c.equals(call)) n++;
        return n;
    }

    public static void clear() {
        CALLS.clear();
    }

    public static void setQuiet(boolean q) {
        quiet = q;
    }
}
