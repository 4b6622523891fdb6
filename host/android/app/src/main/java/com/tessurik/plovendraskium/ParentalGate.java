package com.tessurik.plovendraskium;

import android.app.Activity;
import android.app.AlertDialog;
import android.text.InputType;
import android.widget.EditText;
import java.util.Random;

/**
 * A grown-up question before anything leaves the game: the sum of two numbers
 * a young child cannot read yet. Only the right answer goes on.
 */
final class ParentalGate {
    private static final Random RANDOM = new Random();

    private ParentalGate() {}

    static void ask(Activity a, Runnable onPassed) {
        final int x = 11 + RANDOM.nextInt(20), y = 11 + RANDOM.nextInt(20);
        final EditText answer = new EditText(a);
        answer.setInputType(InputType.TYPE_CLASS_NUMBER);
        new AlertDialog.Builder(a)
                .setTitle(R.string.grown_up_title)
                .setMessage(a.getString(R.string.grown_up_question, x, y))
                .setView(answer)
                .setPositiveButton(R.string.grown_up_ok, (d, w) -> {
                    if (answer.getText().toString().trim().equals(Integer.toString(x + y))) onPassed.run();
                })
                .setNegativeButton(R.string.cancel, null)
                .show();
    }
}
